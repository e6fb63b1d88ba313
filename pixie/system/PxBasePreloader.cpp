/*
 * Runs the loading screen frame by frame. onInit builds the picture through create and starts the
 * frame listener; onLoaded only records that loading has ended, and onEnterFrame sends the unload
 * event once the minimum time has passed too. The base onUpdate ignores byte counts, so unless a
 * subclass sets _percent, update gets 0 until loading has ended.
 */
#include "pixie/system/PxBasePreloader.h"

#include "platform/app/Clock.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"

// The minimum time runs from construction, not from the moment the screen reaches the stage.
PxBasePreloader::PxBasePreloader(double minDisplayTime)
    : minDisplayTime(minDisplayTime), _startTime(platform::clock().now()) {}

void PxBasePreloader::onInit() {
    if (platform::Stage* s = stage()) {
        s->scaleMode = "noScale";
        s->align = "TL";
    }
    // Built before the frame listener is added, so that update finds its objects in place.
    create();
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { onEnterFrame(); });
}

void PxBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void PxBasePreloader::onEnterFrame() {
    // The unload event may lead its listeners to drop the screen; this reference keeps it alive to
    // the end of the method.
    rt::Ref<PxBasePreloader> keep(this);
    const double min = minDisplayTime * 1000;
    const double elapsed = (platform::clock().now() - _startTime) / min;
    double percent = _percent;
    // Progress never runs ahead of the clock: with a 2 second minimum and loading done after 500
    // ms, update gets 0.25, not 1. With no minimum, elapsed comes from a division by zero and is
    // not used.
    if (min > 0 && _percent > elapsed) percent = elapsed;
    if (!_destroyed) update(percent);
    if (_loaded && (min <= 0 || elapsed >= 1)) {
        removeEventListener(frameListener_);
        frameListener_ = 0;
        // The base version is named outright because the override here only sets the loaded state
        // and would never send the event.
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

rt::Ref<platform::Bitmap> PxBasePreloader::createBitmap(const rt::ClassInfo* bitmapClass,
                                                        const std::function<void(platform::Bitmap&)>& onLoad) {
    auto picture = rt::make<platform::Bitmap>(loadBitmapData(bitmapClass, nullptr));
    // Called even when no bitmap data could be made, unlike the callback in loadBitmapData.
    if (onLoad) onLoad(*picture);
    return picture;
}

rt::Ref<platform::BitmapData> PxBasePreloader::loadBitmapData(
    const rt::ClassInfo* bitmapClass, const std::function<void(platform::BitmapData&)>& onLoad) {
    rt::Ref<platform::BitmapData> data;
    const rt::Dynamic size[] = {rt::Dynamic(0), rt::Dynamic(0)};
    if (bitmapClass) data = rt::cast<platform::BitmapData>(bitmapClass->create(size));
    if (data && onLoad) onLoad(*data);
    return data;
}

PX_REGISTER(PxBasePreloader, "pixie.system.PxBasePreloader") {
    r.field("minDisplayTime", &PxBasePreloader::minDisplayTime);
    r.field("_percent", &PxBasePreloader::_percent);
    r.field("_width", &PxBasePreloader::_width);
    r.field("_height", &PxBasePreloader::_height);
    r.field("_loaded", &PxBasePreloader::_loaded);
    r.field("_destroyed", &PxBasePreloader::_destroyed);
    r.field("_startTime", &PxBasePreloader::_startTime);
    r.method("onEnterFrame", &PxBasePreloader::onEnterFrame);
    r.method("create", &PxBasePreloader::create);
    r.method("destroy", &PxBasePreloader::destroy);
    r.method("update", &PxBasePreloader::update);
    r.constructor<double>({rt::Dynamic(0)});
}
