#pragma once
// STAND-IN for the video cut-scene player, which is not built yet: a video
// "plays" from its construction until the next frame, when its
// finishCallback runs (later while paused by a focus loss). It shows
// nothing. The real player replaces this class in place (same path, same
// registered name).
#include "pixie/PxBasic.h"
#include "runtime/Callback.h"

#include <string>

class PxSignal0;

class PxVideo : public PxBasic {
    PX_CLASS(PxVideo, PxBasic)
public:
    // Starts playing the file at `path` at once; it becomes `playing`.
    explicit PxVideo(const std::string& path = "");
    ~PxVideo() override;

    // The video on screen, or null.
    static rt::Ref<PxVideo> playing;
    std::string path;
    bool paused = false;
    // When the video ends.
    rt::Callback<void()> finishCallback;

    // Resume, or pause, the video on screen; nothing when none plays.
    static void onFocus();
    static void onFocusLost();

private:
    void onFrame();
    void stopListening();

    rt::Weak<PxSignal0> frames_;
    rt::Ref<rt::Function> listener_;
    bool finished_ = false;
};
