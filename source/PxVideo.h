#pragma once
// STAND-IN for the video cut-scene player, which is not built yet: only the
// focus handlers the game states call exist, acting on the video on screen.
// The real player replaces this class in place (same path, same registered
// name) and sets what plays when it starts a video.
#include "pixie/PxBasic.h"

class PxVideo : public PxBasic {
    PX_CLASS(PxVideo, PxBasic)
public:
    PxVideo() = default;

    // The video on screen, or null; nothing sets it until the player exists.
    static rt::Ref<PxVideo> playing;
    bool paused = false;

    // Resume, or pause, the video on screen; nothing when none plays.
    static void onFocus();
    static void onFocusLost();
};
