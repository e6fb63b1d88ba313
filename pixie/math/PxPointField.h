#pragma once
// A point-valued field of an engine object (velocity, scale, origin...).
//
// Code and scripts see a PxPoint handle, as with a plain rt::Ref field, but
// the point's coordinates live in the field itself, beside the object's
// other per-frame values: the update and draw of thousands of sprites then
// read plain numbers where they would otherwise follow a handle to a
// separate allocation for each of a dozen points, every frame.
//
// A field given its first value by the object itself (takeNew) makes no
// point object until something asks for the handle (get, ->, ref, a read
// by name): most objects never hand out most of their points, and a note
// made by the thousand would otherwise take a dozen pooled points it never
// shows anyone. Once made, the point is the field's for good, so every
// later read gives the same object.
//
// Only a plain point can live in a field, and in one field at a time; any
// other point (a callback point, one already living in another field, say
// a scroll factor two objects share) is read and written through its own
// object, so every listener still hears every change. When the field lets
// go of its point (reassigned, cleared, destroyed with its object), the
// coordinates move back into the point, which stays valid for whoever
// still holds it.
//
// 24 bytes: the coordinates, then the point's address with the "lives
// here" flag in its lowest bit (a point is at least 8-byte aligned). A
// sprite holds a dozen of these among its per-frame values, and every
// byte saved is a byte fewer brought in for each of thousands of sprites
// drawn. The handle is handed out by value for that reason: no counted
// handle is stored to lend a reference to.
#include "pixie/math/PxBasePoint.h"
#include "runtime/Convert.h"

#include <cstddef>
#include <cstdint>

class PxPointField {
public:
    using PointRef = rt::Ref<PxBasePoint>;

    PxPointField() noexcept = default;
    explicit PxPointField(const PointRef& point) { assign(point); }
    PxPointField(const PxPointField&) = delete;
    ~PxPointField() { release(); }

    // Sharing: the other field's point, read through its object here.
    PxPointField& operator=(const PxPointField& o) {
        if (this != &o) assign(o.ref());
        return *this;
    }
    // Taking over a temporary field's point (it may live here then).
    PxPointField& operator=(PxPointField&& o) {
        if (this == &o) return *this;
        if (o.bits_ == kLocal) {
            const double ox = o.xy_[0], oy = o.xy_[1];
            o.release();
            takeNew(ox, oy);
            return *this;
        }
        PointRef point(o.point());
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

    // A new point of its own with these coordinates, in place of whatever
    // the field held; the point object is made when first asked for.
    void takeNew(double newX, double newY) noexcept {
        // Only a made point has anything to let go of: a field never given
        // one, or one whose point was never asked for, is simply rewritten
        // (an object's copy takes a dozen such fields per object).
        if (bits_ & ~kLocal) release();
        xy_[0] = newX;
        xy_[1] = newY;
        bits_ = kLocal;
    }

    // --- the handle (made here on first request) -------------------------------
    PxBasePoint* get() const {
        if (bits_ == kLocal) materialize();
        return point();
    }
    PxBasePoint* operator->() const { return get(); }
    PxBasePoint& operator*() const { return *get(); }
    PointRef ref() const { return PointRef(get()); }
    operator PointRef() const { return ref(); }
    // Whether the field holds a point (made or not yet made).
    explicit operator bool() const noexcept { return bits_ != 0; }
    bool operator==(std::nullptr_t) const noexcept { return bits_ == 0; }
    bool operator==(const PxPointField& o) const { return this == &o || get() == o.get(); }

    // --- the coordinates (the field must hold a point) -------------------------
    double x() const noexcept { return local() ? xy_[0] : point()->x(); }
    double y() const noexcept { return local() ? xy_[1] : point()->y(); }
    // As the point's own setters: x first, then y.
    void set_x(double value) {
        if (local()) xy_[0] = value;
        else point()->set_x(value);
    }
    void set_y(double value) {
        if (local()) xy_[1] = value;
        else point()->set_y(value);
    }
    void set(double newX, double newY) {
        set_x(newX);
        set_y(newY);
    }

    // A point of its own with from's coordinates (none when from has none):
    // what an object copying another's state holds.
    void takeCopyOf(const PxPointField& from) noexcept {
        if (from) takeNew(from.x(), from.y());
    }

    // Whether the coordinates live in the field (a point of its own, made
    // or not): reads and writes of them then reach no other object.
    bool inPlace() const noexcept { return local(); }

    // Lets go of the point and gives it back to its pool (a point never
    // made has nothing to give back).
    void put();

private:
    // The flag in bits_: the coordinates are the ones in xy_ (a point of
    // the field's own, made or not). kLocal alone: not made yet.
    static constexpr uintptr_t kLocal = 1;

    bool local() const noexcept { return (bits_ & kLocal) != 0; }
    PxBasePoint* point() const noexcept { return reinterpret_cast<PxBasePoint*>(bits_ & ~kLocal); }
    void assign(const PointRef& point);
    void release() noexcept;
    // The handle for a point not made yet: a pooled point hosted here.
    void materialize() const;

    // First, so a read touches the coordinates and the flag in 24 bytes.
    mutable double xy_[2] = {0, 0};
    // The held point's address (one use counted) | kLocal.
    mutable uintptr_t bits_ = 0;
};

static_assert(sizeof(PxPointField) == 24);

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
