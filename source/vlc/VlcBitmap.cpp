#include "source/vlc/VlcBitmap.h"

#include "platform/app/Clock.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/video/VlcNativePlayer.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace vlc {

using platform::VlcNativePlayer;

VlcBitmap::VlcBitmap() : platform::Bitmap(nullptr, true) {
    volume = 1;
    disposeOnStop = false;
    repeat = 0;
    init();
}

VlcBitmap::~VlcBitmap() {
    stopListening();
    if (addedListener_) removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
}

double VlcBitmap::set_width(double value) {
    _width = value;
    setWidth(value);
    return value;
}

double VlcBitmap::set_height(double value) {
    _height = value;
    setHeight(value);
    return value;
}

void VlcBitmap::init() {
    if (addedListener_) return;
    addedListener_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

void VlcBitmap::onAddedToStage() {
    if (addedListener_) removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
    addedListener_ = 0;
    libvlc = std::make_unique<VlcNativePlayer>();
    if (!libvlc->hasInstance()) {
        // No video can play: reported as the player's own error, so the
        // owner hears of it on the next frame like any other failure.
        PX_TRACE(libvlc->startError());
        libvlc->flags[VlcNativePlayer::ERROR] = 1;
    }
    platform::Stage* on = stage();
    if (!on) return;
    stage_ = on;
    resizeListener_ = on->addEventListener(platform::Event::RESIZE, [this](platform::Event&) { onResize(); });
    frameListener_ = on->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { vLoop(); });
}

void VlcBitmap::stopListening() {
    if (rt::Ref<platform::Stage> on = stage_.lock()) {
        if (frameListener_) on->removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
        if (resizeListener_) on->removeEventListener(platform::Event::RESIZE, resizeListener_);
    }
    frameListener_ = resizeListener_ = 0;
    stage_ = nullptr;
}

void VlcBitmap::onResize() {
    rt::Ref<platform::Stage> on = stage_.lock();
    if (!on) return;
    set_height(on->stageHeight());
    set_width(on->stageHeight() * 1.7777777777777777);
}

void VlcBitmap::play(const std::optional<std::string>& source) {
    if (source) {
        // A new media starts as the first one did: its Playing report
        // readies it and starts the copies (an end report of the last one,
        // whose handler may have brought us here, stopped them).
        initComplete = false;
        isPlaying = false;
        time = 0;
    }
    if (libvlc) {
        libvlc->repeat = repeat;
        if (inWindow) {
            if (source) libvlc->setPath(*source);
            libvlc->attachEvents();
            libvlc->play();
            libvlc->setFullscreen(fullscreen);
        } else if (source) {
            libvlc->setPath(*source);
            libvlc->useBitmapCallbacks();
            libvlc->attachEvents();
            libvlc->play();
            libvlc->setVolume(0);  // silent until the volume is applied at start
        } else {
            libvlc->play();
            // The media goes on, or again after its end: so do the copies,
            // which its Playing report starts only for a media not yet ready.
            if (initComplete) isPlaying = true;
        }
        // A location LibVLC refuses makes no player, and so no events: the
        // refusal is an error of its own.
        if (source && libvlc->hasInstance() && !libvlc->hasPlayer()) {
            PX_TRACE("LibVLC made no player for " + *source);
            libvlc->flags[VlcNativePlayer::ERROR] = 1;
        }
    }
    if (onPlay) onPlay();
}

void VlcBitmap::stop() {
    isPlaying = false;
    if (libvlc) libvlc->stop();
    if (onStop) onStop();
}

void VlcBitmap::pause() {
    isPlaying = false;
    if (libvlc) libvlc->pause();
    if (onPause) onPause();
}

void VlcBitmap::resume() {
    isPlaying = true;
    if (libvlc) libvlc->pause();
    if (onResume) onResume();
}

void VlcBitmap::seek(double seekTo) {
    if (libvlc) libvlc->setPosition(float(seekTo));
    if (onSeek) onSeek();
}

double VlcBitmap::getFPS() const { return initComplete && libvlc ? libvlc->fps() : 0; }

int32_t VlcBitmap::getTime() const { return initComplete && libvlc ? int32_t(libvlc->playerTime()) : 0; }

int32_t VlcBitmap::getVolume() const { return initComplete && libvlc ? libvlc->audioVolume() : 0; }

void VlcBitmap::setVolume(double vol) {
    if (initComplete && libvlc) libvlc->setVolume(vol * 100);
}

double VlcBitmap::set_volume(double vol) {
    setVolume(vol);
    volume = vol;
    return vol;
}

void VlcBitmap::vLoop() {
    // A handler below may dispose of the bitmap (and drop the last hold on
    // it) while the frame runs.
    rt::Ref<VlcBitmap> keep(this);
    checkFlags();
    render();
}

void VlcBitmap::checkFlags() {
    // Each handler may dispose of the bitmap, which releases the record.
    auto take = [this](VlcNativePlayer::Flag flag) { return !isDisposed && libvlc && libvlc->takeFlag(flag); };
    if (isDisposed || !libvlc) return;
    if (take(VlcNativePlayer::PLAYING)) statusOnPlaying();
    if (take(VlcNativePlayer::PAUSED)) statusOnPaused();
    if (take(VlcNativePlayer::STOPPED)) statusOnStopped();
    if (take(VlcNativePlayer::END_REACHED)) statusOnEndReached();
    if (!isDisposed && libvlc && libvlc->time.load() != -1) statusOnTimeChanged(libvlc->time.load());
    if (take(VlcNativePlayer::ERROR)) statusOnError();
    if (take(VlcNativePlayer::SEEKABLE_CHANGED)) statusOnSeekableChanged(1);
    if (take(VlcNativePlayer::OPENING)) statusOnOpening();
    if (take(VlcNativePlayer::BUFFERING)) statusOnBuffering();
    if (take(VlcNativePlayer::FORWARD)) statusOnForward();
    if (take(VlcNativePlayer::BACKWARD)) statusOnBackward();
    if (!isDisposed && libvlc) libvlc->applyPendingVolume();
}

void VlcBitmap::statusOnPlaying() {
    if (initComplete) return;
    isPlaying = true;
    initComplete = true;
    videoInitComplete();
}

void VlcBitmap::statusOnPaused() {
    isPlaying = false;
    if (onPause) onPause();
}

void VlcBitmap::statusOnStopped() {
    isPlaying = false;
    if (onStop) onStop();
}

void VlcBitmap::statusOnEndReached() {
    isPlaying = false;
    // LibVLC reads a file it cannot make sense of as one that ends at once.
    if (libvlc && libvlc->formats() == 0) PX_TRACE("VLC: the video ended without a picture");
    if (onComplete) onComplete();
}

void VlcBitmap::statusOnError() {
    PX_TRACE("VLC ERROR - File not found?");
    if (onError) onError();
}

void VlcBitmap::statusOnTimeChanged(int32_t newTime) {
    time = newTime;
    if (onProgress) onProgress();
}

void VlcBitmap::statusOnSeekableChanged(int32_t) {
    if (onSeek) onSeek();
}

void VlcBitmap::statusOnOpening() {
    if (onOpening) onOpening();
}

void VlcBitmap::statusOnBuffering() {
    PX_TRACE("buffering");
    if (onBuffer) onBuffer();
}

void VlcBitmap::applySize() {
    if (_width) setWidth(*_width);
    else setWidth(videoWidth);
    if (_height) setHeight(*_height);
    else setHeight(videoHeight);
}

void VlcBitmap::sizeBitmap(int32_t w, int32_t h) {
    if (const rt::Ref<platform::BitmapData>& old = bitmapData()) old->dispose();
    videoWidth = w;
    videoHeight = h;
    setBitmapData(rt::make<platform::BitmapData>(w, h, true, 0));
    frameRect = platform::Rectangle(0, 0, w, h);
    smoothing = true;
    frameSize = w * h * 4;
    applySize();
}

void VlcBitmap::videoInitComplete() {
    int32_t w = libvlc->videoWidth(), h = libvlc->videoHeight();
    duration = double(libvlc->mediaDuration());
    length = double(libvlc->playerLength());
    if (texture) texture->dispose();
    if (texture2) texture2->dispose();
    {
        // The picture's size as the decoder's buffers have it, once known;
        // before the first picture the player's own report stands.
        VlcNativePlayer::Frame frame = libvlc->readFrame();
        if (frame.data && (w <= 0 || h <= 0 || w > frame.width || h > frame.height)) {
            w = frame.width;
            h = frame.height;
        }
    }
    try {
        sizeBitmap(std::max(w, 0), std::max(h, 0));
    } catch (const std::exception& e) {
        // A picture too large to hold: nothing is shown, the game goes on.
        PX_TRACE(std::string("error: ") + e.what());
    }
    libvlc->setVolume(volume * 100);
    initComplete = true;
    if (onVideoReady) onVideoReady();
}

void VlcBitmap::render() {
    const int32_t now = platform::getTimer();
    if (!(now - oldTime > 8.3)) return;
    oldTime = now;
    if (!isPlaying || isDisposed || !libvlc) return;
    try {
        // Asked before the frame lock is taken: LibVLC's own locks are
        // never waited for while the decoder may be waiting for ours.
        const int32_t shownW = libvlc->videoWidth(), shownH = libvlc->videoHeight();
        VlcNativePlayer::Frame frame = libvlc->readFrame();
        if (!frame.data || frame.width <= 0 || frame.height <= 0) return;
        // The buffers' own size rules the copy. The player's report of the
        // picture may be smaller (a decoder padding to whole blocks), and
        // then only that part is shown.
        int32_t w = frame.width, h = frame.height;
        if (shownW > 0 && shownH > 0 && shownW <= w && shownH <= h) {
            w = shownW;
            h = shownH;
        }
        const rt::Ref<platform::BitmapData>& target = bitmapData();
        if (!target || target->width() != w || target->height() != h) sizeBitmap(w, h);
        platform::BitmapData& pixels = *bitmapData();
        if (size_t(frame.pitch) * size_t(h - 1) + size_t(w) * 4 > frame.size) throw rt::Error("frame larger than its buffer");
        uint32_t* out = pixels.mutablePixels();
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = frame.data + size_t(y) * size_t(frame.pitch);
            uint32_t* dest = out + size_t(y) * size_t(w);
            std::memcpy(dest, row, size_t(w) * 4);
            // RV32 is 0x00RRGGBB in the machine's order; its top byte is
            // padding, so every frame lands opaque.
            for (int32_t x = 0; x < w; ++x) dest[x] |= 0xFF000000u;
        }
        pixels.markChanged();
    } catch (const std::exception& e) {
        // One lost frame; the game goes on.
        PX_TRACE(std::string("error: ") + e.what());
    }
}

void VlcBitmap::dispose() {
    if (libvlc) libvlc->stop();
    stopListening();
    if (texture) texture->dispose();
    texture = nullptr;
    onVideoReady = onPlay = onStop = onPause = onResume = onSeek = onBuffer = onProgress = onOpening = onComplete =
        onError = nullptr;
    isDisposed = true;
    isPlaying = false;
    // Events detached, player, instance and buffers released; the media
    // went with the player.
    libvlc.reset();
}

PX_REGISTER(VlcBitmap, "vlc.VlcBitmap") {
    r.field("videoWidth", &VlcBitmap::videoWidth);
    r.field("videoHeight", &VlcBitmap::videoHeight);
    r.field("repeat", &VlcBitmap::repeat);
    r.field("duration", &VlcBitmap::duration);
    r.field("length", &VlcBitmap::length);
    r.field("inWindow", &VlcBitmap::inWindow);
    r.field("initComplete", &VlcBitmap::initComplete);
    r.field("fullscreen", &VlcBitmap::fullscreen);
    r.property("volume", &VlcBitmap::get_volume, &VlcBitmap::set_volume);
    r.field("isDisposed", &VlcBitmap::isDisposed);
    r.field("isPlaying", &VlcBitmap::isPlaying);
    r.field("disposeOnStop", &VlcBitmap::disposeOnStop);
    r.field("time", &VlcBitmap::time);
    r.field("onVideoReady", &VlcBitmap::onVideoReady);
    r.field("onPlay", &VlcBitmap::onPlay);
    r.field("onStop", &VlcBitmap::onStop);
    r.field("onPause", &VlcBitmap::onPause);
    r.field("onResume", &VlcBitmap::onResume);
    r.field("onSeek", &VlcBitmap::onSeek);
    r.field("onBuffer", &VlcBitmap::onBuffer);
    r.field("onProgress", &VlcBitmap::onProgress);
    r.field("onOpening", &VlcBitmap::onOpening);
    r.field("onComplete", &VlcBitmap::onComplete);
    r.field("onError", &VlcBitmap::onError);
    r.field("frameSize", &VlcBitmap::frameSize);
    r.field("oldTime", &VlcBitmap::oldTime);
    r.field("_width", &VlcBitmap::_width);
    r.field("_height", &VlcBitmap::_height);
    r.property("width", &VlcBitmap::get_width, &VlcBitmap::set_width);
    r.property("height", &VlcBitmap::get_height, &VlcBitmap::set_height);
    r.method("play", &VlcBitmap::play, {rt::Dynamic()});
    r.method("stop", &VlcBitmap::stop);
    r.method("pause", &VlcBitmap::pause);
    r.method("resume", &VlcBitmap::resume);
    r.method("seek", &VlcBitmap::seek);
    r.method("getFPS", &VlcBitmap::getFPS);
    r.method("getTime", &VlcBitmap::getTime);
    r.method("getVolume", &VlcBitmap::getVolume);
    r.method("setVolume", &VlcBitmap::setVolume);
    r.method("dispose", &VlcBitmap::dispose);
    r.constructor<>();
}

} // namespace vlc
