#pragma once
// The typewriter text's built-in click, decoded from the resource carried
// in the executable.
#include "platform/audio/Sound.h"
#include "runtime/Reflect.h"

#include <string>

class TypeSound : public platform::Sound {
    // platform sounds carry no class value of their own; scripts see an object.
    PX_CLASS(TypeSound, rt::Object)
public:
    static std::string resourceName;
    TypeSound();
};
