#pragma once
// A list of sounds sharing one extra volume factor. The factor is not
// clamped: 2 doubles its members' volume.
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

class PxSound;

class PxSoundGroup : public rt::Object {
    PX_CLASS(PxSoundGroup, rt::Object)
public:
    explicit PxSoundGroup(double volume = 1.0);
    ~PxSoundGroup() override;

    rt::Ref<PxArray<PxSound>> sounds;
    double volume = 1.0;

    // False when the sound is already a member.
    bool add(PxSound* sound);
    bool remove(PxSound* sound);
    void pause();
    void resume();
    double get_volume() const { return volume; }
    double set_volume(double value);
};
