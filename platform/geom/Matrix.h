#pragma once
// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// concat(m) applies m after this matrix (this = m * this), as the display
// kit's matrices do; translate/scale/rotate likewise append.
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void identity() { *this = Matrix(); }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
        a = na;
        b = nb;
        c = nc;
        d = nd;
        tx = ntx;
        ty = nty;
    }
    void copyFrom(const Matrix& m) { *this = m; }
    Matrix clone() const { return *this; }

    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy);
    // Radians; positive turns clockwise on screen (y down).
    void rotate(double angle);
    void concat(const Matrix& m);
    // A singular matrix (zero scale) becomes the identity with the
    // translation negated, so callers always get finite numbers.
    void invert();
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    // scale, then rotation (radians), then translation.
    void createBox(double scaleX, double scaleY, double rotation = 0, double ntx = 0, double nty = 0);
    // The matrix of a gradient fill that spans a width × height box at
    // (ntx, nty): gradient space runs from -819.2 to 819.2 along x, turned by
    // rotation (radians) first and then stretched to the box, so a quarter
    // turn runs the colours down the box's height.
    void createGradientBox(double width, double height, double rotation = 0, double ntx = 0, double nty = 0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;

    // this applied first, then outer: returns outer * this.
    Matrix then(const Matrix& outer) const {
        Matrix m = *this;
        m.concat(outer);
        return m;
    }

    bool equals(const Matrix& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }
    bool operator==(const Matrix& m) const { return equals(m); }
};

} // namespace platform
