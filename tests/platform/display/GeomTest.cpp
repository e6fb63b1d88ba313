/*
 * Checks the arithmetic of 2D matrices, rectangles and colour transforms on small hand-computed
 * cases. The matrix and colour cases build a value through mutating calls and then apply it to a
 * point or a packed ARGB colour, so the order of the calls decides the expected numbers. The
 * rectangle cases pin down half-open edges and empty operands.
 */
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(Matrix, ConcatAppliesTheArgumentAfter) {
    Matrix m;
    m.scale(2, 3);
    m.translate(5, 7);
    EXPECT_EQ(m.transformPoint({1, 1}), Point(7, 10));
    Matrix r;
    r.rotate(M_PI / 2);
    EXPECT_EQ(r, Matrix(0, 1, -1, 0, 0, 0)) << "quarter turns are exact";
    m.concat(r);
    // The rotation acts on the already scaled and moved point: (7, 10) becomes (-10, 7).
    EXPECT_EQ(m.transformPoint({1, 1}), Point(-10, 7));
    // A delta ignores translation: (1, 0) scales to (2, 0), then turns to (0, 2).
    EXPECT_EQ(m.deltaTransformPoint({1, 0}), Point(0, 2));
}

TEST(Matrix, InvertAndCreateBox) {
    Matrix m;
    m.createBox(2, 4, M_PI, 10, 20);
    Matrix inv = m.inverted();
    Point p = inv.transformPoint(m.transformPoint({3, -5}));
    EXPECT_NEAR(p.x, 3, 1e-12);
    EXPECT_NEAR(p.y, -5, 1e-12);
    // With no usable linear part, inversion falls back to the identity and negates the
    // translation.
    Matrix singular(0, 0, 0, 0, 4, 5);
    singular.invert();
    EXPECT_EQ(singular, Matrix(1, 0, 0, 1, -4, -5));
    // The result bounds the turned corners: x becomes -y, so 0..5 maps to -5..0.
    EXPECT_EQ(Matrix(0, 1, -1, 0, 0, 0).transformRect(Rectangle(0, 0, 10, 5)), Rectangle(-5, 0, 5, 10));
}

TEST(Rectangle, IntersectionUnionAndEdges) {
    const Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), edge(10, 0, 5, 5);
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(edge)) << "sharing an edge is no overlap";
    EXPECT_EQ(a.intersection(b), Rectangle(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(edge).isEmpty());
    EXPECT_EQ(a.unite(b), Rectangle(0, 0, 15, 15));
    EXPECT_EQ(Rectangle().unite(b), b);
    EXPECT_TRUE(a.contains(9.5, 0));
    EXPECT_FALSE(a.contains(10, 0));
    EXPECT_TRUE(a.containsRect(Rectangle(0, 0, 10, 10)));
}

TEST(ColorTransform, ConcatAndApply) {
    ColorTransform first(0.5, 1, 1, 1, 10, 0, 0, 0);
    const ColorTransform second(2, 1, 1, 0.5, 0, 0, 0, -10);
    first.concat(second);
    EXPECT_DOUBLE_EQ(first.redMultiplier, 1);
    EXPECT_DOUBLE_EQ(first.redOffset, 20);
    EXPECT_DOUBLE_EQ(first.alphaOffset, -10);
    // Alpha is 255 * 0.5 - 10 = 117.5, cut to 0x75; red is 16 + 20 = 0x24.
    EXPECT_EQ(first.apply(0xFF102030), 0x75242030u);
    EXPECT_EQ(ColorTransform(1, 1, 1, 1, 300, -300, 0, 0).apply(0x80808080), 0x80FF0080u) << "clamped";
    ColorTransform c;
    c.setColor(0x112233);
    EXPECT_EQ(c.color(), 0x112233u);
    EXPECT_EQ(c.apply(0xFFFFFFFF), 0xFF112233u);
}

} // namespace
} // namespace platform
