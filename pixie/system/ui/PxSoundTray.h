#pragma once
// Minimal form of the volume overlay: a display sprite with the per-frame
// update and the centring the game object calls; it shows nothing yet. The
// sound issue replaces this file in place.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

class PxSoundTray : public platform::Sprite {
    PX_CLASS(PxSoundTray, platform::Sprite)
public:
    PxSoundTray();
    ~PxSoundTray() override;

    // Gates update().
    bool active = false;

    void update(double milliseconds) {}
    void screenCenter();
};
