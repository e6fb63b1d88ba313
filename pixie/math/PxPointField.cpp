#include "pixie/math/PxPointField.h"

namespace {
// A subclass's setters must hear every write, and a point already living in
// another field stays there.
bool canLiveHere(const PxBasePoint& point) {
    return &point.getClass() == &PxBasePoint::staticClass() && !point.isHosted();
}
} // namespace

void PxPointField::assign(const PointRef& newPoint) {
    if (newPoint && newPoint.get() == point()) return;
    PointRef held = newPoint; // the old point may be the only holder of the new
    release();
    if (!held) return;
    PxBasePoint* p = held.detach(); // the field keeps the handle's use
    bits_ = reinterpret_cast<uintptr_t>(p);
    if (canLiveHere(*p)) {
        p->hostIn(xy_);
        bits_ |= kLocal;
    }
}

void PxPointField::release() noexcept {
    PxBasePoint* p = point();
    const bool hosted = local();
    bits_ = 0;
    if (!p) return;
    if (hosted) p->unhost();
    PointRef::releaseOf(p);
}

void PxPointField::materialize() const {
    PointRef made = PxBasePoint::get(xy_[0], xy_[1]);
    PxBasePoint* p = made.detach();
    if (canLiveHere(*p)) {
        bits_ = reinterpret_cast<uintptr_t>(p) | kLocal;
        p->hostIn(xy_);
    } else {
        // A pool told by a script to make another class: the point keeps
        // its own coordinates, and hears every write.
        bits_ = reinterpret_cast<uintptr_t>(p);
    }
}

void PxPointField::put() {
    if (bits_ == kLocal) {
        bits_ = 0;
        return;
    }
    PointRef held(point());
    release();
    if (held) held->put();
}
