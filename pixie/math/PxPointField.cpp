#include "pixie/math/PxPointField.h"

void PxPointField::assign(const PointRef& point) {
    if (point && point.get() == point_.get()) return;
    PointRef held = point; // the old point may be the only holder of the new
    release();
    point_ = std::move(held);
    // A subclass's setters must hear every write, and a point already living
    // in another field stays there.
    if (point_ && &point_->getClass() == &PxBasePoint::staticClass() && !point_->isHosted()) {
        point_->hostIn(xy_);
        local_ = true;
    }
}

void PxPointField::release() noexcept {
    if (local_ && point_) point_->unhost();
    local_ = false;
    point_ = nullptr;
}

void PxPointField::materialize() const {
    PointRef point = PxBasePoint::get(xy_[0], xy_[1]);
    point_ = point;
    if (&point->getClass() == &PxBasePoint::staticClass() && !point->isHosted()) {
        point->hostIn(xy_);
    } else {
        // A pool told by a script to make another class: the point keeps
        // its own coordinates, and hears every write.
        local_ = false;
    }
}

void PxPointField::put() {
    if (local_ && !point_) {
        local_ = false;
        return;
    }
    PointRef point = point_;
    release();
    if (point) point->put();
}
