/*
 * Derives a pointer's screen and world positions from its game pixel position.
 * setGlobalFromLocal() stores the game pixels, and updatePositions() works out screenX, screenY, x
 * and y from them for PxG::camera. The position getters that take a camera compute afresh in
 * doubles, while getPosition() and overlaps() read the stored x and y and so are only as recent as
 * the last updatePositions().
 */
#include "pixie/input/PxPointer.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxDebugText.h"
#include "runtime/Num.h"
#include "runtime/Callback.h"

namespace {
PxCamera* orDefault(PxCamera* camera) { return camera ? camera : PxG::camera.get(); }
rt::Ref<PxPoint> orNew(const rt::Ref<PxPoint>& point) { return point ? point : PxPoint::get(); }
} // namespace

PxPoint& PxPointer::cachedPoint() {
    static rt::Ref<PxPoint> point = rt::make<PxPoint>();
    return *point;
}

// `grow` shifts the result so that the view's centre stays put under zoom. With width 640, camera
// x 0, initialZoom 1 and zoom 2, gx 320 gives (320 + 320) / 2 = 320, while gx 0 gives (320 + 0) /
// 2 = 160. At the initial zoom the term is zero.
void PxPointer::screenOn(PxCamera* camera, double& sx, double& sy) const {
    const double gx = _globalScreenX, gy = _globalScreenY;
    camera = orDefault(camera);
    if (!camera) {
        sx = gx;
        sy = gy;
        return;
    }
    const double grow = camera->zoom - camera->initialZoom;
    sx = (grow * (camera->width * 0.5) + (gx - camera->x)) / camera->zoom;
    sy = (grow * (camera->height * 0.5) + (gy - camera->y)) / camera->zoom;
}

PxPointer::PointRef PxPointer::getScreenPosition(PxCamera* camera, const PointRef& point) const {
    double sx, sy;
    screenOn(camera, sx, sy);
    PointRef p = orNew(point);
    p->set_x(sx);
    p->set_y(sy);
    return p;
}

PxPointer::PointRef PxPointer::getWorldPosition(PxCamera* camera, const PointRef& point) const {
    double sx, sy;
    screenOn(camera, sx, sy);
    // screenOn() resolved only its own copy of the pointer, so the default is looked up again here
    // for the scroll.
    camera = orDefault(camera);
    PointRef p = orNew(point);
    p->set_x(sx + (camera && camera->scroll ? camera->scroll->x() : 0));
    p->set_y(sy + (camera && camera->scroll ? camera->scroll->y() : 0));
    return p;
}

// Uses the camera's view offset where screenOn() uses the centre term, and adds no scroll.
PxPointer::PointRef PxPointer::getPositionInCameraView(PxCamera* camera, const PointRef& point) const {
    camera = orDefault(camera);
    PointRef p = orNew(point);
    if (!camera) {
        p->set_x(_globalScreenX);
        p->set_y(_globalScreenY);
        return p;
    }
    p->set_x((_globalScreenX - camera->x) / camera->zoom + camera->viewOffsetX);
    p->set_y((_globalScreenY - camera->y) / camera->zoom + camera->viewOffsetY);
    return p;
}

PxPointer::PointRef PxPointer::getPosition(const PointRef& point) const {
    PointRef p = orNew(point);
    p->set_x(x);
    p->set_y(y);
    return p;
}

// Calls itself for each existing member, so nested groups are searched too. Null, or something
// that is neither a group nor a PxObject, is never hit. `camera` is only handed on to
// overlapsPoint(); the point tested is always the stored x and y.
bool PxPointer::overlaps(PxBasic* objectOrGroup, PxCamera* camera) const {
    if (!objectOrGroup) return false;
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup)) {
        bool result = false;
        // Every existing member is asked, also after a hit.
        group->forEachExists([&](PxBasic* member) {
            if (overlaps(member, camera)) result = true;
        });
        return result;
    }
    auto* object = dynamic_cast<PxObject*>(objectOrGroup);
    if (!object) return false;
    // The point is scratch, neither weak nor pooled: overlapsPoint keeps it.
    rt::Ref<PxPoint> point(&cachedPoint());
    // Filled again for each object, because the scratch point is shared by every pointer.
    point->set_x(x);
    point->set_y(y);
    return object->overlapsPoint(point, true, camera);
}

// Leaves x, y, screenX and screenY as they were; the caller has to run updatePositions()
// afterwards. At scale 2, a local 101 becomes 50 and a local -1 becomes 0.
void PxPointer::setGlobalFromLocal(double localX, double localY) {
    _globalScreenX = rt::toInt(localX / PxCamera::scaleModeX());
    _globalScreenY = rt::toInt(localY / PxCamera::scaleModeY());
}

void PxPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    setGlobalFromLocal(newX, newY);
    updatePositions();
}

// Needs another call after the camera scrolls or zooms, even if the pointer has not moved.
void PxPointer::updatePositions() {
    double sx, sy;
    screenOn(PxG::camera.get(), sx, sy);
    screenX = rt::toInt(sx);
    screenY = rt::toInt(sy);
    // Truncated after the scroll is added: x is not always screenX plus the
    // truncated scroll.
    PxCamera* camera = PxG::camera.get();
    const bool scrolled = camera && camera->scroll;
    // With sx 10.6 and scroll 0.6, x is 11, though screenX is 10 and the truncated scroll is 0.
    x = rt::toInt(sx + (scrolled ? camera->scroll->x() : 0));
    y = rt::toInt(sy + (scrolled ? camera->scroll->y() : 0));
}

std::string PxPointer::toString() const { return pxDebugText({{"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}}); }

PX_REGISTER(PxPointer, "pixie.input.PxPointer") {
    r.field("x", &PxPointer::x);
    r.field("y", &PxPointer::y);
    r.field("screenX", &PxPointer::screenX);
    r.field("screenY", &PxPointer::screenY);
    r.field("_globalScreenX", &PxPointer::_globalScreenX);
    r.field("_globalScreenY", &PxPointer::_globalScreenY);
    r.method("getScreenPosition", &PxPointer::getScreenPosition, {rt::Dynamic(), rt::Dynamic()});
    r.method("getWorldPosition", &PxPointer::getWorldPosition, {rt::Dynamic(), rt::Dynamic()});
    r.method("getPositionInCameraView", &PxPointer::getPositionInCameraView, {rt::Dynamic(), rt::Dynamic()});
    r.method("getPosition", &PxPointer::getPosition, {rt::Dynamic()});
    r.method("overlaps", &PxPointer::overlaps, {rt::Dynamic()});
    r.method("setGlobalScreenPositionUnsafe", &PxPointer::setGlobalScreenPositionUnsafe);
    r.method("updatePositions", &PxPointer::updatePositions);
    r.method("toString", &PxPointer::toString);
}
