#include "pixie/math/PxMatrix.h"

#include "runtime/Callback.h"
#include "runtime/Num.h"

PxMatrix* PxMatrix::rotateWithTrig(double cos, double sin) {
    double a1 = a * cos - b * sin;
    b = a * sin + b * cos;
    a = a1;
    double c1 = c * cos - d * sin;
    d = c * sin + d * cos;
    c = c1;
    double tx1 = tx * cos - ty * sin;
    ty = tx * sin + ty * cos;
    tx = tx1;
    return this;
}

PxMatrix* PxMatrix::rotateBy180() {
    setTo(-a, -b, -c, -d, -tx, -ty);
    return this;
}

PxMatrix* PxMatrix::rotateByPositive90() {
    setTo(-b, a, -d, c, -ty, tx);
    return this;
}

PxMatrix* PxMatrix::rotateByNegative90() {
    setTo(b, -a, d, -c, ty, -tx);
    return this;
}

std::string PxMatrix::toString() const {
    return "(a=" + rt::numberToString(a) + ", b=" + rt::numberToString(b) + ", c=" + rt::numberToString(c) +
           ", d=" + rt::numberToString(d) + ", tx=" + rt::numberToString(tx) + ", ty=" + rt::numberToString(ty) + ")";
}

namespace {
using M = PxMatrix;
// The platform matrix's own fields, reached through this class.
constexpr double M::*field(double platform::Matrix::*f) { return static_cast<double M::*>(f); }
} // namespace

PX_REGISTER(PxMatrix, "pixie.math.PxMatrix") {
    const rt::Dynamic d0(0), d1(1);
    r.field("a", field(&platform::Matrix::a));
    r.field("b", field(&platform::Matrix::b));
    r.field("c", field(&platform::Matrix::c));
    r.field("d", field(&platform::Matrix::d));
    r.field("tx", field(&platform::Matrix::tx));
    r.field("ty", field(&platform::Matrix::ty));
    r.method("rotateWithTrig", &M::rotateWithTrig);
    r.method("rotateBy180", &M::rotateBy180);
    r.method("rotateByPositive90", &M::rotateByPositive90);
    r.method("rotateByNegative90", &M::rotateByNegative90);
    r.method("transformX", &M::transformX);
    r.method("transformY", &M::transformY);
    r.constructor<double, double, double, double, double, double>({d1, d0, d0, d1, d0, d0});
}
