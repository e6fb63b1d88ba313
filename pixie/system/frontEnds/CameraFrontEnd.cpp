#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"

CameraFrontEnd::CameraFrontEnd() : list(rt::make<PxArray<PxCamera>>()) {}
CameraFrontEnd::~CameraFrontEnd() = default;

uint32_t CameraFrontEnd::get_bgColor() const { return bgColor_; }
uint32_t CameraFrontEnd::set_bgColor(uint32_t color) { return bgColor_ = color; }

void CameraFrontEnd::reset() {
    // Destroyed cameras leave the list before the new one arrives, so
    // nothing reads a destroyed camera as the default.
    auto old = std::move(list->items);
    list->items.clear();
    for (auto& c : old)
        if (c) c->destroy();
    auto camera = rt::make<PxCamera>();
    list->push(camera);
    PxG::camera = camera;
    auto defaults = rt::make<PxArray<PxCamera>>();
    defaults->push(camera);
    PxCamera::_defaultCameras = defaults;
}

void CameraFrontEnd::update(double elapsed) {
    for (size_t i = 0; i < list->items.size(); ++i) {
        rt::Ref<PxCamera> c = list->items[i];
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::lock() {}
void CameraFrontEnd::render() {}
void CameraFrontEnd::unlock() {}
void CameraFrontEnd::resize() {}

PX_REGISTER(CameraFrontEnd, "pixie.system.frontEnds.CameraFrontEnd") {
    r.field("list", &CameraFrontEnd::list);
    r.property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
    r.method("reset", &CameraFrontEnd::reset);
    r.method("update", &CameraFrontEnd::update);
    r.method("lock", &CameraFrontEnd::lock);
    r.method("render", &CameraFrontEnd::render);
    r.method("unlock", &CameraFrontEnd::unlock);
    r.method("resize", &CameraFrontEnd::resize);
}
