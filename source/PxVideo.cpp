#include "source/PxVideo.h"

rt::Ref<PxVideo> PxVideo::playing;

void PxVideo::onFocus() {
    if (playing) playing->paused = false;
}

void PxVideo::onFocusLost() {
    if (playing) playing->paused = true;
}

PX_REGISTER(PxVideo, "PxVideo") {
    r.field("paused", &PxVideo::paused);
    r.staticField("playing", &PxVideo::playing);
    r.staticMethod("onFocus", &PxVideo::onFocus);
    r.staticMethod("onFocusLost", &PxVideo::onFocusLost);
}
