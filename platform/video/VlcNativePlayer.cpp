#include "platform/video/VlcNativePlayer.h"

#include "platform/audio/Audio.h"

// The player calls named here include a few LibVLC 3 marks as deprecated
// (parse, fps, width and height): they are what this layer offers.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <vlc/vlc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// One write per line: LibVLC's threads print too.
void printLine(const std::string& line) {
    const std::string out = line + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// The events the bitmap listens to, in the order they are attached.
constexpr libvlc_event_e kAttached[] = {
    libvlc_MediaPlayerPlaying,         libvlc_MediaPlayerSnapshotTaken,   libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerPlaying,         libvlc_MediaPlayerPaused,          libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,      libvlc_MediaPlayerPositionChanged, libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerPausableChanged, libvlc_MediaPlayerSeekableChanged,
};

// Hardware decoding where the machine has it, then the repeat count.
constexpr const char* kMediaOptions[] = {":hwdec=vaapi",      ":ffmpeg-hw",         ":avcodec-hw=dxva2.lo",
                                         ":avcodec-hw=any",   ":avcodec-hw=dxva2",  "--avcodec-hw=dxva2",
                                         ":avcodec-hw=vaapi"};

std::vector<std::string>& extraArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

void VlcNativePlayer::setExtraArguments(std::vector<std::string> arguments) {
    extraArguments() = std::move(arguments);
}

bool VlcNativePlayer::playerIsPlaying() const { return player_ && libvlc_media_player_is_playing(player_) == 1; }

VlcNativePlayer::VlcNativePlayer() {
    for (std::atomic<int>& flag : flags) flag.store(0);
    // Pictures come to our callbacks and the player needs no window, no
    // keyboard and no title over the picture. Its Lua modules stay off: the
    // game's own Lua would stand in for theirs. Its sound shares the game's
    // fate: without a real output device it goes to callbacks that drop it.
    std::vector<const char*> args = {"--intf=dummy", "--no-video-title-show", "--no-xlib", "--no-osd",
                                     "--no-spu",     "--no-stats",            "--quiet",   "--no-lua"};
    silentOutput_ = audio::output() != audio::Output::Device;
    for (const std::string& extra : extraArguments()) args.push_back(extra.c_str());
    instance_ = libvlc_new(int(args.size()), args.data());
    if (!instance_) {
        const char* why = libvlc_errmsg();
        startError_ = std::string("LibVLC could not start (are its plugins installed? vlc-plugin-base)") +
                      (why && *why ? std::string(": ") + why : std::string());
    }
}

VlcNativePlayer::~VlcNativePlayer() {
    detachEvents();
    if (player_) {
        libvlc_media_player_stop(player_);
        libvlc_media_player_release(player_);
    }
    if (instance_) libvlc_release(instance_);
}

bool VlcNativePlayer::takeFlag(Flag flag) {
    int expected = 1;
    return flags[flag].compare_exchange_strong(expected, -1);
}

void VlcNativePlayer::setPath(const std::string& path) {
    printLine("settin' path: " + path);
    if (!instance_) return;
    if (player_) {
        // A second media replaces the first player whole.
        detachEvents();
        libvlc_media_player_stop(player_);
        libvlc_media_player_release(player_);
        player_ = nullptr;
        media_ = nullptr;
    }
    // What was reported of the last media stays with it: its events are
    // detached and its player stopped, so nothing of it comes in after this.
    for (std::atomic<int>& flag : flags) flag.store(0);
    time = 0;
    position = 0;
    length = 0;
    formats_ = 0;
    libvlc_media_t* media = libvlc_media_new_location(instance_, path.c_str());
    if (!media) return;
    player_ = libvlc_media_player_new_from_media(media);
    libvlc_media_parse(media);
    media_ = media;
    pictureWidth_ = pictureHeight_ = 0;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i)
        if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video) {
            pictureWidth_ = int(tracks[i]->video->i_width);
            pictureHeight_ = int(tracks[i]->video->i_height);
            break;
        }
    if (tracks) libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(media);  // the player keeps it
    if (!player_) {
        media_ = nullptr;
        return;
    }
    if (silentOutput_) {
        libvlc_audio_set_callbacks(
            player_, [](void*, const void*, unsigned, int64_t) {}, nullptr, nullptr, nullptr, nullptr, this);
        libvlc_audio_set_volume_callback(player_, &VlcNativePlayer::onOutputVolume);
    }
    for (const char* option : kMediaOptions) libvlc_media_add_option(media_, option);
    libvlc_media_add_option(media_, ("input-repeat=" + std::to_string(repeat)).c_str());
}

void VlcNativePlayer::useBitmapCallbacks() {
    if (!player_) return;
    {
        std::lock_guard<std::mutex> hold(frameLock_);
        buffers_[0] = {};
        buffers_[1] = {};
        width_ = height_ = pitch_ = 0;
    }
    libvlc_video_set_format_callbacks(player_, &VlcNativePlayer::onFormat, &VlcNativePlayer::onCleanup);
    libvlc_video_set_callbacks(player_, &VlcNativePlayer::onLock, &VlcNativePlayer::onUnlock,
                               &VlcNativePlayer::onDisplay, this);
}

void VlcNativePlayer::attachEvents() {
    if (!player_) return;
    events_ = libvlc_media_player_event_manager(player_);
    if (!events_) return;
    for (libvlc_event_e type : kAttached) libvlc_event_attach(events_, type, &VlcNativePlayer::onEvent, this);
}

void VlcNativePlayer::detachEvents() {
    if (!events_) return;
    for (libvlc_event_e type : kAttached) libvlc_event_detach(events_, type, &VlcNativePlayer::onEvent, this);
    events_ = nullptr;
}

void VlcNativePlayer::play() {
    if (!player_) return;
    // LibVLC's play leaves a media that has ended where it is: it starts
    // again from a stop, whose report is no stop the bitmap hears of.
    if (libvlc_media_player_get_state(player_) == libvlc_Ended) {
        libvlc_media_player_stop(player_);
        flags[STOPPED] = 0;
    }
    libvlc_media_player_play(player_);
}

void VlcNativePlayer::pause() {
    if (player_) libvlc_media_player_pause(player_);
}

void VlcNativePlayer::stop() {
    if (player_) libvlc_media_player_stop(player_);
}

void VlcNativePlayer::setPosition(float at) {
    if (player_) libvlc_media_player_set_position(player_, at);
}

void VlcNativePlayer::setFullscreen(bool fullscreen) {
    if (player_) libvlc_set_fullscreen(player_, fullscreen ? 1 : 0);
}

double VlcNativePlayer::fps() const { return player_ ? libvlc_media_player_get_fps(player_) : 0; }

int64_t VlcNativePlayer::playerTime() const {
    if (!player_) return 0;
    const libvlc_time_t t = libvlc_media_player_get_time(player_);
    return t < 0 ? 0 : t;
}

int VlcNativePlayer::audioVolume() const {
    if (!player_) return 0;
    const int v = libvlc_audio_get_volume(player_);
    return v < 0 ? 0 : v;
}

int VlcNativePlayer::videoWidth() const { return player_ ? int(libvlc_video_get_width(player_)) : 0; }
int VlcNativePlayer::videoHeight() const { return player_ ? int(libvlc_video_get_height(player_)) : 0; }

int64_t VlcNativePlayer::mediaDuration() const {
    if (!media_) return 0;
    const libvlc_time_t d = libvlc_media_get_duration(media_);
    return d < 0 ? 0 : d;
}

int64_t VlcNativePlayer::playerLength() const {
    if (!player_) return 0;
    const libvlc_time_t l = libvlc_media_player_get_length(player_);
    return l < 0 ? 0 : l;
}

double VlcNativePlayer::setVolume(double v) {
    if (v > 100) v = 100;
    if (player_) {
        const int result = libvlc_audio_set_volume(player_, int(v));
        if (result != 0) printLine("there was an error with volume: " + std::to_string(result));
        // Before LibVLC's audio output is up the volume cannot be set; it is
        // kept for applyPendingVolume.
        pendingVolume_ = result != 0 ? int(v) : -1;
    }
    return v;
}

void VlcNativePlayer::applyPendingVolume() {
    int v = pendingVolume_.load();
    if (v < 0 || !player_) return;
    // Cleared only if no newer volume came meanwhile.
    if (libvlc_audio_set_volume(player_, v) == 0) pendingVolume_.compare_exchange_strong(v, -1);
}

int VlcNativePlayer::getTime() const { return int(playerTime()); }

VlcNativePlayer::Frame VlcNativePlayer::readFrame() {
    Frame frame(frameLock_);
    // flip names the buffer handed out last: true buffer 1, false buffer 0.
    const std::vector<uint8_t>& buffer = buffers_[flip_ ? 1 : 0];
    if (!buffer.empty()) {
        frame.data = buffer.data();
        frame.size = buffer.size();
        frame.width = width_;
        frame.height = height_;
        frame.pitch = pitch_;
    }
    return frame;
}

unsigned VlcNativePlayer::onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                   unsigned* pitches, unsigned* lines) {
    auto* self = static_cast<VlcNativePlayer*>(*opaque);
    std::memcpy(chroma, "RV32", 4);
    // LibVLC proposes the decoder's size, padded to whole blocks (112 × 64
    // for a 100 × 50 video), and would stretch the picture to fill it: the
    // picture's own size, known from the file, is asked for instead.
    const int w = self->pictureWidth_.load(), h = self->pictureHeight_.load();
    if (w > 0 && h > 0 && unsigned(w) <= *width && unsigned(h) <= *height) {
        *width = unsigned(w);
        *height = unsigned(h);
    }
    pitches[0] = *width * 4;
    lines[0] = *height;
    std::lock_guard<std::mutex> hold(self->frameLock_);
    const size_t size = size_t(pitches[0]) * lines[0];
    // Allocated whole (zeroed) here, so a picture never lands in a buffer
    // smaller than the size the reader is told.
    self->buffers_[0].assign(size, 0);
    self->buffers_[1].assign(size, 0);
    self->width_ = int(*width);
    self->height_ = int(*height);
    self->pitch_ = int(pitches[0]);
    self->formats_.fetch_add(1);
    return 1;
}

void VlcNativePlayer::onCleanup(void*) {}

void VlcNativePlayer::onOutputVolume(void* opaque, float volume, bool) {
    static_cast<VlcNativePlayer*>(opaque)->outputVolume_ = int(std::lround(volume * 100));
}

void* VlcNativePlayer::onLock(void* opaque, void** planes) {
    auto* self = static_cast<VlcNativePlayer*>(opaque);
    self->frameLock_.lock();
    planes[0] = self->buffers_[self->flip_ ? 0 : 1].data();
    self->flip_ = !self->flip_;
    return nullptr;
}

void VlcNativePlayer::onUnlock(void* opaque, void*, void* const*) {
    static_cast<VlcNativePlayer*>(opaque)->frameLock_.unlock();
}

void VlcNativePlayer::onDisplay(void*, void*) {}

void VlcNativePlayer::onEvent(const libvlc_event_t* event, void* opaque) {
    auto* self = static_cast<VlcNativePlayer*>(opaque);
    switch (event->type) {
    case libvlc_MediaPlayerOpening: self->flags[OPENING] = 1; break;
    case libvlc_MediaPlayerBuffering: self->flags[BUFFERING] = 1; break;
    case libvlc_MediaPlayerPlaying:
        // The volume first: the main thread applies the game's own as soon
        // as it sees the flag, and that must be the last word.
        self->setVolume(1);
        self->flags[PLAYING] = 1;
        break;
    case libvlc_MediaPlayerPaused: self->flags[PAUSED] = 1; break;
    case libvlc_MediaPlayerStopped: self->flags[STOPPED] = 1; break;
    case libvlc_MediaPlayerForward: self->flags[FORWARD] = 1; break;
    case libvlc_MediaPlayerBackward: self->flags[BACKWARD] = 1; break;
    case libvlc_MediaPlayerEndReached: self->flags[END_REACHED] = 1; break;
    case libvlc_MediaPlayerEncounteredError: self->flags[ERROR] = 1; break;
    case libvlc_MediaPlayerTimeChanged: self->time = int(event->u.media_player_time_changed.new_time); break;
    case libvlc_MediaPlayerPositionChanged:
        self->position = int(event->u.media_player_position_changed.new_position);
        break;
    case libvlc_MediaPlayerSeekableChanged: self->flags[SEEKABLE_CHANGED] = 1; break;
    case libvlc_MediaPlayerLengthChanged: self->length = int(event->u.media_player_length_changed.new_length); break;
    default: break;
    }
}

} // namespace platform
