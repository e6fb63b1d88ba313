#pragma once
// The native half of the video bitmap: one LibVLC instance with its media
// and player, the player events turned into atomic flags, and the two frame
// buffers LibVLC's decoder writes in turn under one frame lock. The game's
// VlcBitmap reads the flags and copies frames on the main thread; nothing
// outside platform/ calls LibVLC.
//
// LibVLC is started for our callbacks only: pictures come to the buffers
// (no window of its own), and when the game's audio is not on a real
// device the sound goes to callbacks that drop it, so it runs headless.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

namespace platform {

class VlcNativePlayer {
public:
    // The player's events, one flag each: 1 = it happened, -1 = consumed,
    // 0 = never.
    enum Flag { OPENING, BUFFERING, PLAYING, PAUSED, STOPPED, FORWARD, BACKWARD, END_REACHED, ERROR,
                SEEKABLE_CHANGED, FLAG_COUNT };

    // Makes the instance. When LibVLC cannot start (no plugins found, say),
    // the record has no instance and startError() tells why.
    VlcNativePlayer();
    // Detaches the events, stops, and releases player, instance and buffers.
    ~VlcNativePlayer();
    VlcNativePlayer(const VlcNativePlayer&) = delete;
    VlcNativePlayer& operator=(const VlcNativePlayer&) = delete;

    bool hasInstance() const { return instance_ != nullptr; }
    bool hasPlayer() const { return player_ != nullptr; }
    const std::string& startError() const { return startError_; }

    std::atomic<int> flags[FLAG_COUNT];
    std::atomic<int> time{0};
    std::atomic<int> position{0};
    std::atomic<int> length{0};
    int repeat = 0;

    // A flag found at 1 becomes -1 and the call answers true.
    bool takeFlag(Flag flag);

    // Media and player for a location (a URL), with the media options.
    // Without an instance nothing is made. The flags, readings and format
    // count start again from 0: they tell of this media only.
    void setPath(const std::string& path);
    // Pictures go to the two buffers, RV32; events are attached.
    void useBitmapCallbacks();
    void attachEvents();
    // From the start again when the media has ended.
    void play();
    // LibVLC's pause is a toggle.
    void pause();
    void stop();
    void setPosition(float position);
    void setFullscreen(bool fullscreen);

    // What the player reports; 0 without a player or when the call fails.
    double fps() const;
    int64_t playerTime() const;
    int audioVolume() const;
    int videoWidth() const;
    int videoHeight() const;
    int64_t mediaDuration() const;
    int64_t playerLength() const;

    // Volume in percent, above 100 as 100; answers v.
    double setVolume(double v);
    // Main thread, every frame: sets a volume that could not be set yet
    // (LibVLC's audio output starts a while after playback).
    void applyPendingVolume();
    // The player's time in ms, 0 without a player or when it fails.
    int getTime() const;

    // The last picture the decoder was handed (or is writing, whose lock
    // waits for it), with the size the format callback set, held under the
    // frame lock while the reader lives. data is null before any format.
    class Frame {
    public:
        const uint8_t* data = nullptr;
        int width = 0, height = 0, pitch = 0;
        size_t size = 0;

    private:
        friend class VlcNativePlayer;
        explicit Frame(std::mutex& lock) : hold_(lock) {}
        std::unique_lock<std::mutex> hold_;
    };
    Frame readFrame();

    // Whether LibVLC itself is playing (not paused, not stopped).
    bool playerIsPlaying() const;

    // Arguments added to LibVLC's start (tests: one it does not know makes
    // it refuse to start, as a machine without its plugins does).
    static void setExtraArguments(std::vector<std::string> arguments);

    // The volume (percent) LibVLC last gave the output that drops the
    // sound when the game has no real audio device; -1 before any.
    int outputVolume() const { return outputVolume_.load(); }

    // How many format callbacks have run (tests).
    int formats() const { return formats_.load(); }

private:
    static unsigned onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                             unsigned* lines);
    static void onCleanup(void* opaque);
    static void* onLock(void* opaque, void** planes);
    static void onUnlock(void* opaque, void* picture, void* const* planes);
    static void onDisplay(void* opaque, void* picture);
    static void onEvent(const libvlc_event_t* event, void* self);
    static void onOutputVolume(void* opaque, float volume, bool mute);
    void detachEvents();

    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_t* media_ = nullptr;  // held by the player, not by us
    libvlc_media_player_t* player_ = nullptr;
    libvlc_event_manager_t* events_ = nullptr;
    std::string startError_;
    bool silentOutput_ = false;
    // The video track's picture size as the file gives it (0: unknown).
    std::atomic<int> pictureWidth_{0}, pictureHeight_{0};
    std::atomic<int> outputVolume_{-1};
    std::atomic<int> pendingVolume_{-1};

    // The frame context: buffers, flip and their size, under frameLock_.
    std::mutex frameLock_;
    std::vector<uint8_t> buffers_[2];
    bool flip_ = false;
    int width_ = 0, height_ = 0, pitch_ = 0;
    std::atomic<int> formats_{0};
};

} // namespace platform
