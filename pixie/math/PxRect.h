#pragma once
// The pooled axis-aligned rectangle of doubles (bounds, clip and frame
// rectangles, overlap tests). It follows the points' take-and-give-back
// rules: get() owned, weak() released by the first operation that receives
// it, a second put() ignored. The fields are plain: no setters, no listeners.
// Width and height may be negative and are used as given.
#include "pixie/math/PxBasePoint.h"
#include "pixie/util/IPxPooled.h"
#include "pixie/util/PxPool.h"
#include "runtime/BlockCache.h"
#include "runtime/Reflect.h"

namespace platform {
struct Rectangle;
}

class PxRect : public rt::Object, public IPxPooled {
    PX_CLASS(PxRect, rt::Object)
public:
    // Made by the thousand (every sprite and frame copy holds some): their
    // blocks are recycled per thread instead of going through malloc. (A
    // subclass is fine: the virtual destructor passes its own size back.)
    RT_CACHED_ALLOCATION

    using RectRef = rt::Ref<PxRect>;
    using RectArg = const rt::Ref<PxRect>&;
    using PointArg = const rt::Ref<PxBasePoint>&;

    explicit PxRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}
    explicit PxRect(rt::EmptyInit e) : rt::Object(e) {}

    static rt::Ref<PxPool<PxRect>>& _pool();
    static const rt::Ref<PxPool<PxRect>>& get_pool() { return _pool(); }
    static RectRef get(double x = 0, double y = 0, double width = 0, double height = 0);
    static RectRef weak(double x = 0, double y = 0, double width = 0, double height = 0);

    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    void destroy() override {}

    RectRef setSize(double w, double h);
    RectRef setPosition(double nx, double ny);
    RectRef set(double nx = 0, double ny = 0, double w = 0, double h = 0);
    RectRef copyFrom(RectArg rect);
    // rect gets this rectangle's fields; a weak target is released (callers
    // pass a target they own).
    RectRef copyTo(RectArg rect) const;
    RectRef copyFromFlash(const platform::Rectangle& rect);
    platform::Rectangle copyToFlash() const;
    platform::Rectangle& copyToFlash(platform::Rectangle& rect) const;

    // Strict: rectangles that only share an edge do not overlap.
    bool overlaps(RectArg rect) const;
    // Inclusive of all four edges.
    bool containsPoint(PointArg point) const;
    RectRef union_(RectArg rect);
    RectRef unionWithPoint(PointArg point);
    RectRef fromTwoPoints(PointArg point1, PointArg point2);
    RectRef offset(double dx, double dy);
    RectRef floor();
    RectRef ceil();
    RectRef round();
    // The overlap, written into result (a new (0, 0, 0, 0) rectangle when
    // none is given); result is left unchanged when there is none.
    RectRef intersection(RectArg rect, RectArg result = nullptr) const;
    // Bounding box of this rectangle turned by degrees about (x + origin.x,
    // y + origin.y).
    RectRef getRotatedBounds(double degrees, PointArg origin = nullptr, RectArg newRect = nullptr) const;
    bool equals(RectArg rect) const;
    std::string toString() const override;

    double get_left() const { return x; }
    double set_left(double value);
    double get_right() const { return x + width; }
    double set_right(double value);
    double get_top() const { return y; }
    double set_top(double value);
    double get_bottom() const { return y + height; }
    double set_bottom(double value);
    bool get_isEmpty() const { return width == 0 || height == 0; }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _weak = false;
    bool _inPool = false;

protected:
    RectRef self() const { return RectRef(const_cast<PxRect*>(this)); }
};

PX_POOL_DECLARE(PxRect)
