#pragma once
// The engine's affine matrix: the platform matrix (a, b, c, d, tx, ty; a
// point (px, py) maps to (a px + c py + tx, b px + d py + ty)) with exact
// quarter and half turns, used to build the draw transforms of frames,
// sprites and cameras. The fixed turns swap and negate entries instead of
// using sine and cosine, so four quarter turns give back the exact matrix.
#include "platform/geom/Matrix.h"
#include "runtime/BlockCache.h"
#include "runtime/Reflect.h"

class PxMatrix : public rt::Object, public platform::Matrix {
    PX_CLASS(PxMatrix, rt::Object)
public:
    // Made by the thousand (every sprite and frame copy holds some): their
    // blocks are recycled per thread instead of going through malloc. (A
    // subclass is fine: the virtual destructor passes its own size back.)
    RT_CACHED_ALLOCATION

    explicit PxMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : platform::Matrix(a, b, c, d, tx, ty) {}
    explicit PxMatrix(const platform::Matrix& m) : platform::Matrix(m) {}

    // Applied after the existing transform.
    PxMatrix* rotateWithTrig(double cos, double sin); // cosine first
    static void rotateWithTrig(platform::Matrix& m, double cos, double sin);
    PxMatrix* rotateBy180();
    PxMatrix* rotateByPositive90();
    PxMatrix* rotateByNegative90();
    double transformX(double px, double py) const { return a * px + c * py + tx; }
    double transformY(double px, double py) const { return b * px + d * py + ty; }

    std::string toString() const override;
};
