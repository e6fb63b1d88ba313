#pragma once
// A video cut-scene: plays one video file over the whole game window on a
// VlcBitmap placed on the game's display list above the cameras, and calls
// finishCallback once when the video has ended or failed. It is never added
// to a state; the bitmap and the frame listeners keep it going.
#include "pixie/PxBasic.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Callback.h"

#include <string>

namespace platform {
class Stage;
}
namespace vlc {
class VlcBitmap;
}

class PxVideo : public PxBasic {
    PX_CLASS(PxVideo, PxBasic)
public:
    // Starts playing `name`: a path relative to the working folder, or a URL.
    explicit PxVideo(const std::string& name = "");
    ~PxVideo() override;

    // Called once, when the video has ended or failed.
    rt::Callback<void()> finishCallback;
    // The bitmap of the latest cut-scene; it stays after the video ends.
    static rt::Ref<vlc::VlcBitmap> vlcBitmap;

    // The location handed to LibVLC: a relative path becomes a file URL of
    // the working folder; URLs pass unchanged.
    static std::string checkFile(const std::string& fileName);
    // The video's volume from the game's: silent when muted or at 0.01 or
    // less, else 0.5 + 0.5 × the game's volume. Runs every frame.
    void fixVolume();
    void onVLCComplete();
    void onVLCError();

    // The window's focus came back, or went: the latest video resumes, or
    // pauses; nothing when no video was ever made.
    static void onFocus();
    static void onFocusLost();

private:
    // finishCallback, once, and the frame listener goes.
    void finish();
    void stopListening();

    rt::Ref<vlc::VlcBitmap> bitmap_;  // this cut-scene's own
    rt::Weak<platform::Stage> stage_;
    platform::ListenerId volumeListener_ = 0;
    bool finished_ = false;
};
