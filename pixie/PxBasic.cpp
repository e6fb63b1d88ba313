/*
 * Keeps the ID counter, changes the life flags and finds the cameras for engine objects. The
 * default and the state-copy constructors take the counter's present value and then advance it.
 * kill, revive and destroy write flags through the virtual setters, so an override of a setter
 * takes part in them. Camera reads fall back to PxCamera's default list, while set_camera and
 * set_cameras write to this object's own `_cameras`.
 */
#include "pixie/PxBasic.h"

#include "pixie/PxCamera.h"
#include "pixie/math/PxDebugText.h"

#include <algorithm>

int32_t PxBasic::idEnumerator = 0;

PxBasic::PxBasic() : ID(idEnumerator), active(true), visible(true), alive(true), exists(true) {
    // Wraps instead of overflowing after 2^31 objects.
    idEnumerator = static_cast<int32_t>(static_cast<uint32_t>(idEnumerator) + 1u);
}

PxBasic::PxBasic(rt::EmptyInit e) : rt::Object(e) {}

// The base parts start fresh instead of being copied from `from`; the new object has its own ID
// and shares the camera list handle.
PxBasic::PxBasic(const PxBasic& from, StateCopy)
    : rt::Object(), IPxDestroyable(), ID(idEnumerator), active(from.active), visible(from.visible),
      alive(from.alive), exists(from.exists), pixieType(from.pixieType), _stepBegin(from._stepBegin),
      _stepEnd(from._stepEnd), _drawBegin(from._drawBegin), _drawEnd(from._drawEnd), _aheadAt(from._aheadAt),
      _aheadCount(from._aheadCount), _cameras(from._cameras) {
    // A field added to the class must be copied above, and the size here
    // updated.
    static_assert(sizeof(PxBasic) == 64, "PxBasic changed: update its state copy");
    idEnumerator = static_cast<int32_t>(static_cast<uint32_t>(idEnumerator) + 1u);
}
PxBasic::~PxBasic() = default;

// Leaves `alive` as it was. With the own list gone, the camera getters answer from the default
// list.
void PxBasic::destroy() {
    set_exists(false);
    _cameras = nullptr;
}

void PxBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void PxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

// Empty on purpose of the base: a subclass without its own step or picture can be updated and
// drawn at no effect.
void PxBasic::update(double) {}
void PxBasic::draw() {}

bool PxBasic::set_visible(bool value) { return visible = value; }
bool PxBasic::set_active(bool value) { return active = value; }
bool PxBasic::set_exists(bool value) { return exists = value; }
bool PxBasic::set_alive(bool value) { return alive = value; }

// An empty own list falls through to the defaults here, but a null at its front is returned as it
// stands.
rt::Ref<PxCamera> PxBasic::get_camera() const {
    if (_cameras && !_cameras->items.empty()) return _cameras->items.front();
    const rt::Ref<PxCameraList>& defaults = PxCamera::_defaultCameras;
    if (defaults && !defaults->items.empty()) return defaults->items.front();
    return nullptr;
}

// Without an own list a new one is made, so the default list is not altered. An existing list is
// changed in place, which shows in each object that shares it.
rt::Ref<PxCamera> PxBasic::set_camera(const rt::Ref<PxCamera>& camera) {
    if (!_cameras) {
        _cameras = rt::make<PxCameraList>();
        _cameras->push(camera);
    } else if (_cameras->items.empty()) {
        _cameras->push(camera);
    } else {
        _cameras->items[0] = camera;
    }
    return camera;
}

// Unlike get_camera(), an own list that is empty is returned, not the defaults.
rt::Ref<PxCameraList> PxBasic::get_cameras() const { return _cameras ? _cameras : PxCamera::_defaultCameras; }

rt::Ref<PxCameraList> PxBasic::set_cameras(const rt::Ref<PxCameraList>& cameras) { return _cameras = cameras; }

void PxBasic::setFrameParts(const void* stepFirst, const void* stepLast, const void* drawFirst, const void* drawLast) {
    const auto* base = reinterpret_cast<const char*>(this);
    // Starts round down and ends round up to one past the last unit. First byte 68 and last byte
    // 103 give 68 / 8 = 8 and (103 + 8) / 8 = 13, so units 8 to 12.
    auto units = [base](const void* at, size_t roundUp) {
        const size_t offset = static_cast<size_t>(static_cast<const char*>(at) - base) + roundUp;
        return static_cast<uint8_t>(std::min<size_t>(offset / 8, 255));
    };
    _stepBegin = units(stepFirst, 0);
    _stepEnd = units(stepLast, 8);
    _drawBegin = units(drawFirst, 0);
    _drawEnd = units(drawLast, 8);
}

std::string PxBasic::toString() const {
    return pxDebugText({{"active", active}, {"visible", visible}, {"alive", alive}, {"exists", exists}});
}

// The four flags are registered with their setters, while ID and pixieType are plain fields.
PX_REGISTER(PxBasic, "pixie.PxBasic") {
    r.implements<IPxDestroyable>();
    r.field("ID", &PxBasic::ID);
    r.property("active", &PxBasic::active, nullptr, &PxBasic::set_active);
    r.property("visible", &PxBasic::visible, nullptr, &PxBasic::set_visible);
    r.property("alive", &PxBasic::alive, nullptr, &PxBasic::set_alive);
    r.property("exists", &PxBasic::exists, nullptr, &PxBasic::set_exists);
    r.field("pixieType", &PxBasic::pixieType);
    r.field("_cameras", &PxBasic::_cameras);
    r.staticField("idEnumerator", &PxBasic::idEnumerator);
    r.property("camera", &PxBasic::get_camera, &PxBasic::set_camera);
    r.property("cameras", &PxBasic::get_cameras, &PxBasic::set_cameras);
    r.method("destroy", &PxBasic::destroy);
    r.method("kill", &PxBasic::kill);
    r.method("revive", &PxBasic::revive);
    r.method("update", &PxBasic::update);
    r.method("draw", &PxBasic::draw);
    r.method("toString", &PxBasic::toString);
}
