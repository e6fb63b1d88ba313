#pragma once
// The engine's 2-D point and vector: a pair of doubles, pooled.
//
// Take a point with get() (owned: give it back with put()) or weak() (a
// temporary: the first operation that receives it as an argument gives it
// back). Operations release their weak point arguments after reading them,
// except the ...Weak ones, the degreesTo/From and radiansTo/From angles and
// result targets; the receiver is never released (only the operator
// functions that return a new point release their weak operands). A second
// put() is ignored (_inPool). New points returned by operations are never
// weak. After a point is given back, drop the reference: the pool may hand
// it to someone else at any time.
//
// Every coordinate write goes through the virtual set_x / set_y, so a
// PxCallbackPoint hears every change; x is written before y unless noted.
//
// PxPoint (PxPoint.h) is the name used in signatures; it is this class. The
// point functions are members here and reachable by name as statics of
// "pixie.math._PxPoint.PxPoint_Impl_" taking the point first.
#include "pixie/util/IPxPooled.h"
#include "pixie/util/PxPool.h"
#include "runtime/BlockCache.h"
#include "runtime/Reflect.h"

#include <string>

// Operations that return their receiver return a counted handle, so a chain
// on a temporary (PxPoint::weak(1, 2)->scale(3)) can be stored safely. Points
// live on the heap only (rt::make, get, weak).

namespace platform {
struct Point;
struct Matrix;
} // namespace platform

class PxRect;

class PxBasePoint : public rt::Object, public IPxPooled {
    PX_CLASS(PxBasePoint, rt::Object)
public:
    // Made by the thousand (every sprite and frame copy holds some): their
    // blocks are recycled per thread instead of going through malloc. (A
    // subclass is fine: the virtual destructor passes its own size back.)
    RT_CACHED_ALLOCATION

    using PointRef = rt::Ref<PxBasePoint>;
    using PointArg = const rt::Ref<PxBasePoint>&;

    // A point outside the pool: both flags false, then the coordinates
    // through the setters. (No handle to this may be made while the count
    // is still 0, so the set that returns one is not called here; within a
    // constructor the virtual call would reach this class's own anyway.)
    explicit PxBasePoint(double x = 0, double y = 0) {
        set_x(x);
        set_y(y);
    }
    explicit PxBasePoint(rt::EmptyInit e) : rt::Object(e) {}
    // A copy keeps its coordinates in its own storage, wherever the
    // original's live.
    PxBasePoint(const PxBasePoint& o) : rt::Object(o), IPxPooled(o), own_{o.x(), o.y()} {}
    PxBasePoint& operator=(const PxBasePoint& o) {
        xy_[0] = o.x();
        xy_[1] = o.y();
        return *this;
    }

    // --- taking and giving back -------------------------------------------
    // The pool of points; every get and weak goes through it.
    static rt::Ref<PxPool<PxBasePoint>>& pool();
    static PointRef get(double x = 0, double y = 0);
    static PointRef weak(double x = 0, double y = 0);

    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    void destroy() override {}

    // --- coordinates ---------------------------------------------------------
    double x() const noexcept { return xy_[0]; }
    double y() const noexcept { return xy_[1]; }
    virtual double set_x(double value);
    virtual double set_y(double value);
    // Plain stores, without a subclass's setter (a script's plain field
    // write).
    void writeX(double value) noexcept { xy_[0] = value; }
    void writeY(double value) noexcept { xy_[1] = value; }
    // The object's own set: set_x, set_y, then (on a callback point) the
    // both-listener. The point function set() below skips that listener.
    virtual PointRef setBoth(double x = 0, double y = 0);

    // Within 1e-7 on both axes; releases point.
    bool equals(PointArg point);
    std::string toString() const override;

    // --- point functions ---------------------------------------------------
    static constexpr double EPSILON = 1e-7;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    // Operators: new points; release each weak operand.
    static PointRef plusOp(PointArg a, PointArg b);
    static PointRef minusOp(PointArg a, PointArg b);
    static PointRef scaleOp(PointArg a, double k);
    static PointRef divideOp(PointArg a, double k);
    static PointRef plusEqualOp(PointArg a, PointArg b) { return a->addPoint(b); }
    static PointRef minusEqualOp(PointArg a, PointArg b) { return a->subtractPoint(b); }
    static PointRef scaleEqualOp(PointArg a, double k) { return a->scale(k); }
    static PointRef plusFlashOp(PointArg a, const platform::Point& b);
    static PointRef minusFlashOp(PointArg a, const platform::Point& b);
    static PointRef minusFlashOp2(const platform::Point& a, PointArg b);
    static PointRef plusEqualFlashOp(PointArg a, const platform::Point& b);
    static PointRef minusEqualFlashOp(PointArg a, const platform::Point& b);

    // Setting, arithmetic and copies.
    PointRef set(double newX = 0, double newY = 0);
    PointRef add(double a = 0, double b = 0);
    PointRef addPoint(PointArg q);
    PointRef subtract(double a = 0, double b = 0);
    PointRef subtractPoint(PointArg q);
    PointRef scale(double k) { return scale(k, k); }
    PointRef scale(double kx, double ky);
    PointRef scalePoint(PointArg q);
    PointRef scaleNew(double k);
    PointRef addNew(PointArg q);
    PointRef subtractNew(PointArg q);
    PointRef copyFrom(PointArg q);
    PointRef copyFromFlash(const platform::Point& q);
    PointRef copyTo(PointArg q = nullptr);
    PointRef clone(PointArg q = nullptr) { return copyTo(q); }
    platform::Point copyToFlash() const;
    platform::Point& copyToFlash(platform::Point& target) const;
    platform::Point& addToFlash(platform::Point& target) const;
    platform::Point& subtractFromFlash(platform::Point& target) const;

    // Rounding and containment.
    PointRef floor();
    PointRef ceil();
    PointRef round();
    bool inCoords(double left, double top, double width, double height) const;
    bool inRect(const rt::Ref<PxRect>& rect) const; // a weak rect stays weak

    // Rotation and transformation (positive angles turn clockwise on screen).
    PointRef rotateByRadians(double r);
    PointRef rotateByDegrees(double d);
    PointRef rotateWithTrig(double sin, double cos);
    PointRef pivotRadians(PointArg pivot, double r);
    PointRef pivotDegrees(PointArg pivot, double d);
    PointRef rotate(PointArg pivot, double d) { return pivotDegrees(pivot, d); }
    PointRef transform(const platform::Matrix& m);

    // Angles and distances.
    double radiansTo(PointArg q) const;
    double radiansFrom(PointArg q) const;
    double degreesTo(PointArg q) const;
    double degreesFrom(PointArg q) const;
    double angleBetween(PointArg q) const;
    double radiansBetween(PointArg q) const;
    double degreesBetween(PointArg q) const;
    double distanceTo(PointArg q) const;
    double dist(PointArg q) const { return distanceTo(q); }
    double distSquared(PointArg q) const;

    // Products and tests.
    double dotProduct(PointArg q) const;
    double dot(PointArg q) const { return dotProduct(q); }
    double dotProductWeak(PointArg q) const;
    double dotProdWithNormalizing(PointArg q) const;
    double crossProductLength(PointArg q) const;
    double crossProductLengthWeak(PointArg q) const;
    double perpProduct(PointArg q) const;
    double perpProductWeak(PointArg q) const;
    bool isPerpendicular(PointArg q) const;
    bool isParallel(PointArg q) const;
    bool isParallelWeak(PointArg q) const;
    bool isZero() const;
    bool isNormalized() const;
    bool isValid() const;

    // Length and direction.
    PointRef zero();
    PointRef normalize();
    PointRef truncate(double max);
    PointRef setPolarRadians(double length, double r);
    PointRef setPolarDegrees(double length, double d);
    PointRef rightNormal(PointArg result = nullptr) const;
    PointRef leftNormal(PointArg result = nullptr) const;
    PointRef negate();
    PointRef negateNew() const;
    PointRef projectTo(PointArg v, PointArg result = nullptr) const;
    PointRef projectToNormalized(PointArg v, PointArg result = nullptr) const;
    PointRef projectToNormalizedWeak(PointArg v, PointArg result = nullptr) const;

    // Lines: this point is the direction p of a line through a; v the
    // direction of a line through b.
    double ratioWeak(PointArg a, PointArg b, PointArg v) const;
    double ratio(PointArg a, PointArg b, PointArg v) const;
    PointRef findIntersection(PointArg a, PointArg b, PointArg v, PointArg result = nullptr) const;
    PointRef findIntersectionInBounds(PointArg a, PointArg b, PointArg v, PointArg result = nullptr) const;
    int sign(PointArg a, PointArg b) const;
    PointRef bounce(PointArg normal, double bounceCoeff = 1);
    PointRef bounceWithFriction(PointArg normal, double bounceCoeff = 1, double friction = 0);

    // Derived properties.
    double get_dx() const;
    double get_dy() const;
    double get_length() const;
    double set_length(double l);
    double get_lengthSquared() const { return x() * x() + y() * y(); }
    double get_degrees() const;
    double set_degrees(double d);
    double get_radians() const;
    double set_radians(double r);
    double get_rx() const { return -y(); }
    double get_ry() const { return x(); }
    double get_lx() const { return y(); }
    double get_ly() const { return -x(); }

    // Scratch points shared by the functions above; meaningless between calls.
    static PxBasePoint& scratch1() { return *_point1(); }
    static PxBasePoint& scratch2() { return *_point2(); }
    static PxBasePoint& scratch3() { return *_point3(); }
    static rt::Ref<PxBasePoint>& _point1();
    static rt::Ref<PxBasePoint>& _point2();
    static rt::Ref<PxBasePoint>& _point3();

    // --- living in a field ----------------------------------------------
    // A point held by an engine object's point field (PxPointField) keeps
    // its coordinates in that field, beside the object's other per-frame
    // values; the field alone moves them in and back out.
    bool isHosted() const noexcept { return xy_ != own_; }
    void hostIn(double* storage) noexcept {
        storage[0] = xy_[0];
        storage[1] = xy_[1];
        xy_ = storage;
    }
    void unhost() noexcept {
        own_[0] = xy_[0];
        own_[1] = xy_[1];
        xy_ = own_;
    }

    // Where the coordinates live: own_, or the field hosting this point.
    // Read with x() / y(), write only through set_x / set_y (public for the
    // subclass's setters).
    double* xy_ = own_;
    double own_[2] = {0, 0};
    bool _weak = false;
    bool _inPool = false;

protected:
    PointRef self() { return PointRef(this); }
    PointRef self() const { return PointRef(const_cast<PxBasePoint*>(this)); }
};

PX_POOL_DECLARE(PxBasePoint)
