/*
 * Plays a video cut-scene: the constructor makes a VlcBitmap, publishes it as the static one,
 * hooks up its end and error reports and a per-frame volume update, then starts playback. Both
 * reports lead to finish, which drops the frame listener and calls finishCallback. A completed
 * video also leaves the display list, while a failed one stays on it. The volume and focus
 * functions act on the static bitmap, so they follow the latest cut-scene.
 */
#include "source/PxVideo.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Trace.h"
#include "source/vlc/VlcBitmap.h"

#include <filesystem>

rt::Ref<vlc::VlcBitmap> PxVideo::vlcBitmap;

namespace {

// Bytes a file URL's path carries as they are; the rest are %XX.
bool keptInUrl(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string percentEncoded(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // Read as unsigned, so a byte above 127 still gives table indices from 0 to 15; a blank, 0x20,
    // becomes %20.
    for (unsigned char c : path) {
        if (keptInUrl(c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

PxVideo::PxVideo(const std::string& name) {
    finishCallback = nullptr;
    bitmap_ = rt::make<vlc::VlcBitmap>();
    vlcBitmap = bitmap_;
    platform::Stage* stage = PxG::get_stage();
    if (stage) {
        bitmap_->set_height(stage->stageHeight());
        // Width follows height at 16:9: a stage 720 high gives about 1280.
        bitmap_->set_width(stage->stageHeight() * 1.7777777777777777);
    }
    // The bitmap's callbacks hold the cut-scene until it is over.
    rt::Ref<PxVideo> self(this);
    bitmap_->onComplete = [self]() { self->onVLCComplete(); };
    bitmap_->onError = [self]() { self->onVLCError(); };
    if (stage) {
        stage_ = stage;
        volumeListener_ =
            stage->addEventListener(platform::Event::ENTER_FRAME, [self](platform::Event&) { self->fixVolume(); });
    }
    bitmap_->repeat = 0;
    bitmap_->inWindow = false;
    bitmap_->fullscreen = false;
    fixVolume();
    PxG::addChildBelowMouse(bitmap_, 0);
    // Playback starts last, when the callbacks, the volume and the place on the display list are
    // ready for any report.
    bitmap_->play(checkFile(name));
}

PxVideo::~PxVideo() { stopListening(); }

std::string PxVideo::checkFile(const std::string& fileName) {
    if (fileName.find(':') == std::string::npos) {
        // LibVLC takes a URL: an absolute path with its blanks, "#" and "%"
        // escaped, or the file would not be found.
        const std::filesystem::path absolute = std::filesystem::current_path() / fileName;
        return "file://" + percentEncoded(absolute.generic_string());
    }
    if (fileName.find("file://") == std::string::npos && fileName.find("http") == std::string::npos)
        return "file:///" + fileName;
    return fileName;
}

void PxVideo::fixVolume() {
    if (!vlcBitmap) return;
    // Silence is the starting point and is raised only when the game can be heard: a game volume
    // of 0.4 gives 0.7.
    vlcBitmap->set_volume(0);
    if (PxG::sound && !PxG::sound->muted && !(PxG::sound->volume <= 0.01))
        vlcBitmap->set_volume(0.5 + 0.5 * PxG::sound->volume);
}

void PxVideo::onVLCComplete() {
    rt::Ref<PxVideo> keep(this);
    // This cut-scene's own bitmap, since the static one may by now belong to a later video.
    rt::Ref<vlc::VlcBitmap> bitmap = bitmap_;
    bitmap->stop();
    bitmap->dispose();
    if (PxG::game && PxG::game->contains(bitmap.get())) PxG::game->removeChild(bitmap.get());
    finish();
}

void PxVideo::onVLCError() {
    // Clearing the callbacks and the listener drops their references to this object, so this one
    // keeps it alive until finish returns.
    rt::Ref<PxVideo> keep(this);
    PX_TRACE("An error has occured while trying to load the video.\nPlease, check if the file you're loading exists.");
    // The bitmap stays where it is, but a later end report of it must not
    // finish this cut-scene a second time.
    bitmap_->onComplete = nullptr;
    bitmap_->onError = nullptr;
    finish();
}

void PxVideo::finish() {
    if (finished_) return;
    // Set before the callback runs, so a report arriving from inside it returns at once.
    finished_ = true;
    stopListening();
    if (finishCallback) finishCallback();
}

void PxVideo::stopListening() {
    // The stage is held weakly and may be gone; the id is zeroed below, so a second call removes
    // nothing.
    if (rt::Ref<platform::Stage> stage = stage_.lock(); stage && volumeListener_)
        stage->removeEventListener(platform::Event::ENTER_FRAME, volumeListener_);
    volumeListener_ = 0;
    stage_ = nullptr;
}

void PxVideo::onFocus() {
    if (vlcBitmap) vlcBitmap->resume();
}

void PxVideo::onFocusLost() {
    if (vlcBitmap) vlcBitmap->pause();
}

PX_REGISTER(PxVideo, "PxVideo") {
    r.field("finishCallback", &PxVideo::finishCallback);
    r.staticField("vlcBitmap", &PxVideo::vlcBitmap);
    r.staticMethod("checkFile", &PxVideo::checkFile);
    r.method("fixVolume", &PxVideo::fixVolume);
    r.method("onVLCComplete", &PxVideo::onVLCComplete);
    r.method("onVLCError", &PxVideo::onVLCError);
    r.staticMethod("onFocus", &PxVideo::onFocus);
    r.staticMethod("onFocusLost", &PxVideo::onFocusLost);
    r.constructor<std::string>({rt::Dynamic("")});
}
