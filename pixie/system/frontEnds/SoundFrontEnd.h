#pragma once
// Minimal form of PxG.sound: the calls the frame loop and PxG make (update
// once per step, destroy at state switches and game resets, focus changes)
// are accepted; no sound plays yet. The sound issue replaces this file in
// place with the music, the default group and the volume keys.
#include "runtime/Reflect.h"

class SoundFrontEnd : public rt::Object {
    PX_CLASS(SoundFrontEnd, rt::Object)
public:
    double volume = 1;
    bool muted = false;

    void update(double elapsed) {}
    // Non-persistent sounds go, or all of them when forced.
    void destroy(bool forceDestroy = false) {}
    void onFocus() {}
    void onFocusLost() {}
};
