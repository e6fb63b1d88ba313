/*
 * Turns an affine matrix in place and exposes it to scripts by name. The member rotateWithTrig
 * hands itself to the static form, which also serves plain platform matrices, while the fixed
 * turns write all six entries through setTo. Each member turn returns this, so calls can be
 * chained.
 */
#include "pixie/math/PxMatrix.h"

#include "runtime/Callback.h"
#include "runtime/Num.h"

PxMatrix* PxMatrix::rotateWithTrig(double cos, double sin) {
    rotateWithTrig(*this, cos, sin);
    return this;
}

void PxMatrix::rotateWithTrig(platform::Matrix& m, double cos, double sin) {
    // Both new entries need the old first one, so its replacement waits in a temporary. With cos
    // 0, sin 1 and (a, b) = (1, 0), a1 is 0, b becomes 1, and only then does a become 0.
    double a1 = m.a * cos - m.b * sin;
    m.b = m.a * sin + m.b * cos;
    m.a = a1;
    double c1 = m.c * cos - m.d * sin;
    m.d = m.c * sin + m.d * cos;
    m.c = c1;
    double tx1 = m.tx * cos - m.ty * sin;
    m.ty = m.tx * sin + m.ty * cos;
    m.tx = tx1;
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
    r.method("rotateWithTrig", static_cast<PxMatrix* (M::*)(double, double)>(&M::rotateWithTrig));
    r.method("rotateBy180", &M::rotateBy180);
    r.method("rotateByPositive90", &M::rotateByPositive90);
    r.method("rotateByNegative90", &M::rotateByNegative90);
    r.method("transformX", &M::transformX);
    r.method("transformY", &M::transformY);
    // Omitted arguments give the identity: a and d are 1, the rest 0.
    r.constructor<double, double, double, double, double, double>({d1, d0, d0, d1, d0, d0});
}
