#include "source/PxVideo.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

rt::Ref<PxVideo> PxVideo::playing;

PxVideo::PxVideo(const std::string& path) : path(path) {
    playing = rt::Ref<PxVideo>(this);
    // The frame loop's next pre-update is the next frame: a video started
    // anywhere inside a frame (a script, a timer) ends after it.
    if (!PxG::signals) return;
    frames_ = PxG::signals->preUpdate;
    listener_ = rt::Callback<void()>(rt::weakMethod(this, &PxVideo::onFrame)).function();
    PxG::signals->preUpdate->add(listener_);
}

PxVideo::~PxVideo() { stopListening(); }

void PxVideo::stopListening() {
    if (rt::Ref<PxSignal0> frames = frames_.lock(); frames && listener_) frames->remove(listener_);
    listener_ = nullptr;
}

void PxVideo::onFrame() {
    if (paused || finished_) return;
    finished_ = true;
    rt::Ref<PxVideo> keep(this);
    stopListening();
    if (playing == keep) playing = nullptr;
    if (finishCallback) finishCallback();
}

void PxVideo::onFocus() {
    if (playing) playing->paused = false;
}

void PxVideo::onFocusLost() {
    if (playing) playing->paused = true;
}

PX_REGISTER(PxVideo, "PxVideo") {
    r.field("path", &PxVideo::path);
    r.field("paused", &PxVideo::paused);
    r.field("finishCallback", &PxVideo::finishCallback);
    r.staticField("playing", &PxVideo::playing);
    r.staticMethod("onFocus", &PxVideo::onFocus);
    r.staticMethod("onFocusLost", &PxVideo::onFocusLost);
    r.constructor<std::string>({rt::Dynamic("")});
}
