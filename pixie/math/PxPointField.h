#pragma once
// A point-valued field of an engine object (velocity, scale, origin...).
//
// Code and scripts see a PxPoint handle, as with a plain rt::Ref field, but
// the point's coordinates live in the field itself, beside the object's
// other per-frame values: the update and draw of thousands of sprites then
// read plain numbers where they would otherwise follow a handle to a
// separate allocation for each of a dozen points, every frame.
//
// The field holds its point (x(), set() and friends work without touching
// it). Only a plain point can live in a field, and in one field at a time;
// any other point (a callback point, one already living in another field,
// say a scroll factor two objects share) is read and written through its
// own object, so every listener still hears every change. When the field
// lets go of its point (reassigned, cleared, destroyed with its object),
// the coordinates move back into the point, which stays valid for whoever
// still holds it.
#include "pixie/math/PxBasePoint.h"
#include "runtime/Convert.h"

#include <cstddef>

class PxPointField {
public:
    using PointRef = rt::Ref<PxBasePoint>;

    PxPointField() noexcept = default;
    explicit PxPointField(const PointRef& point) { assign(point); }
    PxPointField(const PxPointField&) = delete;
    ~PxPointField() { release(); }

    // Sharing: the other field's point, read through its object here.
    PxPointField& operator=(const PxPointField& o) {
        assign(o.point_);
        return *this;
    }
    // Taking over a temporary field's point (it may live here then).
    PxPointField& operator=(PxPointField&& o) {
        PointRef point = o.point_;
        o.release();
        assign(point);
        return *this;
    }
    PxPointField& operator=(const PointRef& point) {
        assign(point);
        return *this;
    }
    PxPointField& operator=(std::nullptr_t) {
        release();
        return *this;
    }

    // --- the handle -------------------------------------------------------------
    PxBasePoint* get() const noexcept { return point_.get(); }
    PxBasePoint* operator->() const noexcept { return point_.get(); }
    PxBasePoint& operator*() const noexcept { return *point_; }
    const PointRef& ref() const noexcept { return point_; }
    operator const PointRef&() const noexcept { return point_; }
    explicit operator bool() const noexcept { return point_ != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return point_ == nullptr; }
    bool operator==(const PxPointField& o) const noexcept { return point_.get() == o.point_.get(); }

    // --- the coordinates (the field must hold a point) -------------------------
    double x() const noexcept { return local_ ? xy_[0] : point_->x(); }
    double y() const noexcept { return local_ ? xy_[1] : point_->y(); }
    // As the point's own setters: x first, then y.
    void set_x(double value) {
        if (local_) xy_[0] = value;
        else point_->set_x(value);
    }
    void set_y(double value) {
        if (local_) xy_[1] = value;
        else point_->set_y(value);
    }
    void set(double newX, double newY) {
        set_x(newX);
        set_y(newY);
    }

    // Lets go of the point and gives it back to its pool.
    void put();

private:
    void assign(const PointRef& point);
    void release() noexcept;

    // The flag beside the coordinates: a read touches the first 24 bytes.
    bool local_ = false;
    double xy_[2] = {0, 0};
    PointRef point_;
};

namespace rt {
// Scripts and reflection see the point handle.
template <>
struct Conv<PxPointField> {
    static Dynamic to(const PxPointField& v) { return Dynamic(v.ref()); }
    static PxPointField from(const Dynamic& v) {
        return PxPointField(Ref<PxBasePoint>(dynamic_cast<PxBasePoint*>(v.asObject())));
    }
};
} // namespace rt
