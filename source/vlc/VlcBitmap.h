#pragma once
// A bitmap on the display list that plays a video. LibVLC decodes on its
// own threads into two frame buffers (platform::VlcNativePlayer); each
// frame the main thread turns the player's events into the status handlers
// and user callbacks below, then copies the newest whole picture into the
// bitmap's pixels, at most once every 8.3 ms of the platform timer.
#include "platform/display/Bitmap.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
class Stage;
class VlcNativePlayer;
} // namespace platform

namespace vlc {

class VlcBitmap : public platform::Bitmap {
    PX_CLASS(VlcBitmap, platform::Bitmap)
public:
    VlcBitmap();
    ~VlcBitmap() override;

    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    // Passed to LibVLC as "input-repeat=<repeat>".
    int32_t repeat = 0;
    double duration = 0;  // the media's, ms
    double length = 0;    // the player's, ms
    // LibVLC would draw into a window of its own instead of the bitmap.
    bool inWindow = false;
    bool initComplete = false;
    bool fullscreen = false;
    double volume = 1;
    bool isDisposed = false;
    // Frames are being copied.
    bool isPlaying = false;
    bool disposeOnStop = false;
    // Playback time in ms, from LibVLC's time events.
    int32_t time = 0;

    rt::Callback<void()> onVideoReady, onPlay, onStop, onPause, onResume, onSeek, onBuffer, onProgress, onOpening,
        onComplete, onError;

    // The native record, made when the bitmap reaches the stage.
    std::unique_ptr<platform::VlcNativePlayer> libvlc;
    // Bytes of one frame as the bitmap holds it: width × height × 4.
    int32_t frameSize = 0;
    std::optional<double> _width, _height;
    rt::Ref<platform::BitmapData> texture, texture2;
    rt::Ref<platform::BitmapData> bmdBuf, bmdBuf2;
    bool flipBuffer = false;
    int32_t screenWidth = 0, screenHeight = 0;
    // getTimer() at the last copy.
    int32_t oldTime = 0;
    platform::Rectangle frameRect;

    // The display size asked for: the getters give it (0 when none was
    // set), the setters keep it and apply it.
    double get_width() const { return _width.value_or(0); }
    double set_width(double value);
    double get_height() const { return _height.value_or(0); }
    double set_height(double value);

    void init();
    void mThread() { init(); }
    void onAddedToStage();
    void onResize();

    // Plays `source` (a URL); without one it goes on with the current media.
    void play(const std::optional<std::string>& source = std::nullopt);
    void stop();
    void pause();
    void resume();
    void seek(double seekTo);
    double getFPS() const;
    int32_t getTime() const;
    int32_t getVolume() const;
    void setVolume(double vol);
    double get_volume() const { return volume; }
    double set_volume(double vol);

    // One frame: the events, then the copy.
    void vLoop();
    void checkFlags();
    void render();
    void videoInitComplete();
    // Stops playback, leaves the frame loop, clears the callbacks and
    // releases LibVLC's player and instance with the frame buffers.
    void dispose();

    void statusOnPlaying();
    void statusOnPaused();
    void statusOnStopped();
    void statusOnEndReached();
    void statusOnError();
    void statusOnTimeChanged(int32_t newTime);
    void statusOnSeekableChanged(int32_t newValue);
    void statusOnOpening();
    void statusOnBuffering();
    void statusOnForward() {}
    void statusOnBackward() {}
    void statusOnPositionChanged(int32_t) {}
    void onDisplay() {}

private:
    void stopListening();
    // A bitmap of w × h, with the display size asked for applied.
    void sizeBitmap(int32_t w, int32_t h);
    void applySize();

    platform::ListenerId addedListener_ = 0;
    rt::Weak<platform::Stage> stage_;
    platform::ListenerId frameListener_ = 0;
    platform::ListenerId resizeListener_ = 0;
};

} // namespace vlc
