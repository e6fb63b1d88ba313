#pragma once
// Volume (0..1 and beyond, as given) and pan (-1 left .. 1 right) handed to a
// channel; assigning it to a channel applies both at once.
#include "runtime/Object.h"

namespace platform {

class SoundTransform : public rt::Object {
public:
    SoundTransform() = default;
    SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}
    double volume = 1;
    double pan = 0;
};

} // namespace platform
