/*
 * Checks how recorded vector graphics turn into pixels: fills, strokes, curves, gradients,
 * clipping and degenerate input. A case records commands on a Shape, draws it into a BitmapData,
 * usually through the drawn helper, and reads back packed ARGB pixels. Coordinates are chosen so
 * that shapes cover whole pixels where an exact colour is expected, while cut or blended pixels
 * get a range. One case instead compares the picture made by pictureOfVectorGraphics with an
 * ordinary draw of the same shape.
 */
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/VectorPicture.h"
#include "platform/display/VectorRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// Transparent black, the state of a pixel that nothing has touched, so comparing with it shows
// that no faint edge coverage leaked in.
constexpr uint32_t kClear = 0x00000000;
uint32_t alphaOf(uint32_t c) { return c >> 24; }
// Shift 16 gives red, 8 green and 0 blue. The signed result lets the tolerance checks subtract
// without wrapping.
int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Draws the shape into a fresh transparent bitmap the way callers do: through
// BitmapData::draw of a display object.
BitmapData drawn(const Shape& shape, int w, int h, const Matrix* m = nullptr, const Rectangle* clip = nullptr) {
    // The bitmap must keep an alpha channel and start clear, otherwise partial coverage could not
    // be read back from a pixel's alpha.
    BitmapData b(w, h, true, kClear);
    b.draw(shape, m, nullptr, BlendMode::NORMAL, clip);
    return b;
}

TEST(VectorRaster, SolidShapesCoverTheirPixelsAndAntiAliasTheirEdges) {
    Shape s;
    s.graphics().beginFill(0x3366CC, 1);
    // Covers columns 2 to 5 and rows 2 to 4, so pixels (6, 4) and (2, 5) are the first ones past
    // its right and bottom edges.
    s.graphics().drawRect(2, 2, 4, 3); // pixel aligned: exact
    s.graphics().endFill();
    s.graphics().beginFill(0xFF0000, 0.5);
    s.graphics().moveTo(10, 0); // a triangle from a path
    s.graphics().lineTo(20, 0);
    // The slanted side is the line x + y = 20. Nothing draws the side back to (10, 0); endFill has
    // to close the outline.
    s.graphics().lineTo(10, 10);
    s.graphics().endFill();
    BitmapData b = drawn(s, 24, 12);
    EXPECT_EQ(b.getPixel32(2, 2), 0xFF3366CCu);
    EXPECT_EQ(b.getPixel32(5, 4), 0xFF3366CCu);
    EXPECT_EQ(b.getPixel32(6, 4), kClear) << "right edge is exclusive";
    EXPECT_EQ(b.getPixel32(1, 2), kClear);
    EXPECT_EQ(b.getPixel32(2, 5), kClear);
    EXPECT_EQ(b.getPixel32(11, 1), 0x80FF0000u) << "inside the triangle, half alpha kept";
    EXPECT_EQ(b.getPixel32(18, 8), kClear) << "outside the hypotenuse";
    // A pixel the diagonal cuts through is partly covered.
    const uint32_t edge = b.getPixel32(14, 5);
    // The slanted side crosses pixel (14, 5) from corner to corner, so about half of the fill's
    // 0x80 alpha remains, near 0x40. The bounds ask for partial coverage without fixing the
    // rounding.
    EXPECT_GT(alphaOf(edge), 0u);
    EXPECT_LT(alphaOf(edge), 0x80u);
}

TEST(VectorRaster, OneFillIsFilledByTheEvenOddRule) {
    Shape s;
    s.graphics().beginFill(0x00FF00);
    s.graphics().drawRect(0, 0, 10, 10);
    // Both rectangles belong to one fill. Pixel (5, 5) lies inside two outlines, an even count,
    // and stays empty; (1, 1) lies inside one and is painted.
    s.graphics().drawRect(3, 3, 4, 4);
    s.graphics().endFill();
    BitmapData b = drawn(s, 10, 10);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(5, 5), kClear) << "the inner rectangle is a hole";
}

TEST(VectorRaster, CirclesEllipsesAndRoundedCorners) {
    Shape s;
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawCircle(10, 10, 5);
    s.graphics().drawEllipse(20, 5, 20, 10);
    // The 8 is the corner's full width, so the radius is 4. The left side is then straight from y
    // 24 to 26, which is why pixel (0, 25) can be fully covered.
    s.graphics().drawRoundRect(0, 20, 20, 10, 8);
    s.graphics().endFill();
    BitmapData b = drawn(s, 40, 32);
    EXPECT_EQ(b.getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(5, 5), kClear) << "the box corner is outside the circle";
    EXPECT_EQ(b.getPixel32(10, 3), kClear);
    EXPECT_EQ(b.getPixel32(21, 10), 0xFFFFFFFFu) << "wide ellipse reaches its left side";
    EXPECT_EQ(b.getPixel32(21, 5), kClear);
    EXPECT_EQ(b.getPixel32(0, 20), kClear) << "rounded corner";
    EXPECT_EQ(b.getPixel32(10, 20), 0xFFFFFFFFu) << "straight top edge";
    EXPECT_EQ(b.getPixel32(0, 25), 0xFFFFFFFFu) << "straight left edge";
}

TEST(VectorRaster, LinesAreStrokedOverTheFillAndHairlinesStayOnePixel) {
    Shape s;
    // The stroke is centred on the outline: along the top edge at y 2 it spans y 1 to 3, filling
    // rows 1 and 2 and leaving row 3 to the fill.
    s.graphics().lineStyle(2, 0xFF0000, 1, CapsStyle::NONE);
    s.graphics().beginFill(0x0000FF);
    s.graphics().drawRect(2, 2, 8, 8);
    s.graphics().endFill();
    s.graphics().lineStyle(); // lines off
    s.graphics().moveTo(0, 15);
    s.graphics().lineTo(12, 15);
    BitmapData b = drawn(s, 16, 18);
    EXPECT_EQ(b.getPixel32(6, 6), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(6, 1), 0xFFFF0000u) << "outer half of the line";
    EXPECT_EQ(b.getPixel32(6, 2), 0xFFFF0000u) << "inner half over the fill";
    EXPECT_EQ(b.getPixel32(6, 3), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(6, 15), kClear) << "a path without line style draws nothing";

    // A zero-thick line is one pixel wide whatever the scale.
    Shape h;
    h.graphics().lineStyle(0, 0x00FF00);
    // Scaled by 4, y 2.625 becomes 10.5, the centre of row 10, so a one-pixel line fills that row
    // without touching its neighbours.
    h.graphics().moveTo(0, 2.625);
    h.graphics().lineTo(4, 2.625);
    Matrix scale(4, 0, 0, 4, 0, 0);
    BitmapData hb = drawn(h, 20, 20, &scale);
    EXPECT_EQ(hb.getPixel32(8, 10), 0xFF00FF00u) << "the line at y 10.5 covers row 10 exactly";
    EXPECT_EQ(hb.getPixel32(8, 11), kClear);
    EXPECT_EQ(hb.getPixel32(8, 9), kClear);
}

TEST(VectorRaster, MatrixClipColourTransformAndBlendApply) {
    Shape s;
    s.graphics().beginFill(0x808080);
    s.graphics().drawRect(0, 0, 4, 4);
    Matrix move(1, 0, 0, 1, 2, 2);
    // The clip is measured in the target, after the matrix. The moved square spans 2 to 6, so
    // column 3 is painted and column 4 is cut off; a clip in the shape's own space would have let
    // column 4 through.
    Rectangle clip(0, 0, 4, 10);
    BitmapData b(8, 8, true, 0xFF102030);
    ColorTransform ct(1, 1, 1, 1, 0x20, 0, 0, 0);
    b.draw(s, &move, &ct, BlendMode::ADD, &clip);
    // The colour transform runs before the blend: red 0x80 + 0x20 = 0xA0, then ADD gives 0x10 +
    // 0xA0 = 0xB0. Green is 0x20 + 0x80 = 0xA0 and blue 0x30 + 0x80 = 0xB0.
    EXPECT_EQ(b.getPixel32(3, 3), 0xFFB0A0B0u) << "moved, offset red, added to the background";
    EXPECT_EQ(b.getPixel32(4, 3), 0xFF102030u) << "clipped";
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF102030u) << "moved away";
}

// A vertical box gradient from red to blue, sampled at pixel centres.
TEST(VectorRaster, LinearGradientRunsAcrossTheBoxAtPixelCentres) {
    Shape s;
    Matrix box;
    box.createGradientBox(4, 10, M_PI / 2);
    s.graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, &box);
    s.graphics().drawRect(0, 0, 4, 10);
    BitmapData b = drawn(s, 4, 10);
    for (int y = 0; y < 10; ++y) {
        // Row 0 is sampled at 0.05, not 0, so even the first row already holds a little blue:
        // about 242 red and 13 blue.
        const double t = (y + 0.5) / 10;
        const uint32_t c = b.getPixel32(0, y);
        EXPECT_EQ(alphaOf(c), 0xFFu);
        EXPECT_NEAR(channel(c, 16), 255 * (1 - t), 1.5) << "row " << y;
        EXPECT_NEAR(channel(c, 0), 255 * t, 1.5) << "row " << y;
        EXPECT_EQ(b.getPixel32(3, y), c) << "a vertical gradient is constant along rows";
    }

    // Stops at 0, 64 and 255 with a translucent middle: a quarter of the way
    // down is the middle colour.
    Shape three;
    Matrix tall;
    // At 256 rows, the centre of row 64 lies at 64.5 / 256 = 0.252, almost on the stop at 64 / 255
    // = 0.251. The tolerances absorb that small gap.
    tall.createGradientBox(1, 256, M_PI / 2);
    three.graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0x00FF00, 0xFFFFFF}, {1, 0.5, 1},
                                       {0, 64, 255}, &tall);
    three.graphics().drawRect(0, 0, 1, 256);
    BitmapData tb = drawn(three, 1, 256);
    const uint32_t mid = tb.getPixel32(0, 64);
    EXPECT_NEAR(alphaOf(mid), 128, 2);
    EXPECT_NEAR(channel(mid, 8), 255, 2);
    EXPECT_NEAR(channel(mid, 16), 0, 4);
}

TEST(VectorRaster, LinearLightMixingIsBrighterInTheMiddleAndPadsBeyondTheBox) {
    auto middle = [](InterpolationMethod how) {
        Shape s;
        Matrix box;
        // An odd width puts a pixel centre exactly halfway: after the shift by 5, pixel 10 samples
        // local x 5.5, and 5.5 / 11 = 0.5.
        box.createGradientBox(11, 1, 0);
        s.graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, &box,
                                       SpreadMethod::PAD, how);
        // Reaches 5 pixels past the gradient box on both sides, so target pixels 0 and 20 show the
        // padding.
        s.graphics().drawRect(-5, 0, 21, 1);
        BitmapData b(21, 1, true, kClear);
        Matrix shift(1, 0, 0, 1, 5, 0);
        b.draw(s, &shift);
        return std::make_pair(b.getPixel32(10, 0), std::make_pair(b.getPixel32(0, 0), b.getPixel32(20, 0)));
    };
    auto [rgb, rgbEnds] = middle(InterpolationMethod::RGB);
    auto [lin, linEnds] = middle(InterpolationMethod::LINEAR_RGB);
    EXPECT_NEAR(channel(rgb, 8), 128, 2);
    EXPECT_NEAR(channel(lin, 8), 188, 3) << "half of linear light is sRGB 188";
    EXPECT_EQ(rgbEnds.first, 0xFF000000u) << "padded with the first colour";
    EXPECT_EQ(rgbEnds.second, 0xFFFFFFFFu) << "padded with the last colour";
}

TEST(VectorRaster, QuadraticCurvesAndCornersOfTheirOwnRadii) {
    Shape s;
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().moveTo(0, 20);
    // The height at the middle is (20 + 2 * 0 + 20) / 4 = 10, halfway to the control point. At
    // pixel column 3 the curve is still near y 14, so (3, 10) stays clear.
    s.graphics().curveTo(10, 0, 20, 20); // its middle point is (10, 10)
    s.graphics().endFill();
    s.graphics().beginFill(0x00FF00);
    // The first of the four radii belongs to the top-left corner; the zeros keep the other three
    // square.
    s.graphics().drawRoundRectComplex(30, 0, 20, 20, 8, 0, 0, 0);
    s.graphics().endFill();
    BitmapData b = drawn(s, 52, 22);
    EXPECT_EQ(b.getPixel32(10, 12), 0xFFFFFFFFu) << "under the curve, above its chord";
    EXPECT_EQ(b.getPixel32(10, 8), kClear) << "above the curve's peak";
    EXPECT_EQ(b.getPixel32(3, 10), kClear) << "outside the curve's flank";
    EXPECT_EQ(b.getPixel32(30, 0), kClear) << "rounded top-left corner";
    for (auto [x, y] : {std::pair{49, 0}, std::pair{30, 19}, std::pair{49, 19}, std::pair{34, 10}})
        EXPECT_EQ(b.getPixel32(x, y), 0xFF00FF00u) << x << "," << y << ": square corners stay filled";
}

TEST(VectorRaster, LineScaleModesAndPixelHinting) {
    // A horizontal line through local y 2.5, drawn four times larger: at
    // target row 10.
    auto widthAt = [](double thickness, LineScaleMode mode, const Matrix& m) {
        Shape s;
        s.graphics().lineStyle(thickness, 0xFF0000, 1, false, mode, CapsStyle::NONE, JointStyle::ROUND, 3);
        s.graphics().moveTo(0, 2.5);
        s.graphics().lineTo(4, 2.5);
        BitmapData b = drawn(s, 20, 24, &m);
        int rows = 0;
        // Counts fully covered rows in a column well away from the line's ends. A blurred row
        // would not match the opaque red, so the widths must land on whole rows: 8 around y 10
        // fills rows 6 to 13.
        for (int y = 0; y < 24; ++y) rows += b.getPixel32(8, y) == 0xFFFF0000u;
        return rows;
    };
    // The second matrix stretches x by 4 and keeps y, so the two one-axis modes give different
    // widths, 2 * 4 and 2 * 1. Its offset of 7.5 brings the line to y 10 again.
    const Matrix scale(4, 0, 0, 4, 0, 0), wide(4, 0, 0, 1, 0, 7.5);
    EXPECT_EQ(widthAt(2, LineScaleMode::NORMAL, scale), 8);
    EXPECT_EQ(widthAt(2, LineScaleMode::NONE, scale), 2);
    EXPECT_EQ(widthAt(2, LineScaleMode::HORIZONTAL, wide), 8) << "follows the horizontal scale";
    EXPECT_EQ(widthAt(2, LineScaleMode::VERTICAL, wide), 2) << "follows the vertical scale";

    // A one-pixel line on a pixel boundary blurs over two rows unless hinted
    // onto the pixel centre.
    for (bool hinted : {false, true}) {
        Shape s;
        s.graphics().lineStyle(1, 0x0000FF, 1, hinted, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::ROUND, 3);
        s.graphics().moveTo(0, 5);
        // Unhinted, the line spans y 4.5 to 5.5 and half covers rows 4 and 5. Hinting moves it to
        // y 5.5, which fills row 5 alone.
        s.graphics().lineTo(10, 5);
        BitmapData b = drawn(s, 12, 10);
        if (hinted) {
            EXPECT_EQ(b.getPixel32(4, 5), 0xFF0000FFu);
            EXPECT_EQ(b.getPixel32(4, 4), kClear);
        } else {
            for (int y : {4, 5}) {
                EXPECT_GT(alphaOf(b.getPixel32(4, y)), 0x40u) << y << ": about half covered";
                EXPECT_LT(alphaOf(b.getPixel32(4, y)), 0xC0u) << y;
            }
        }
    }
}

// The loading screen's picture comes from the same drawing as a bitmap draw:
// placed at the whole pixel at or before the shapes, it shows exactly the
// pixels BitmapData::draw gives.
TEST(VectorRaster, APictureOfTheShapesMatchesADrawIntoABitmap) {
    Shape s;
    EXPECT_EQ(pictureOfVectorGraphics(s.graphics()), nullptr) << "nothing drawn";
    s.graphics().beginFill(0xFF8000, 0.75);
    // The circle spans x 3 to 12 and y 1.75 to 10.75. Rounding outwards to whole pixels gives the
    // origin (3, 1) and the size 9 by 10 expected below.
    s.graphics().drawCircle(7.5, 6.25, 4.5);
    s.graphics().endFill();
    auto picture = pictureOfVectorGraphics(s.graphics());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->x(), 3);
    EXPECT_EQ(picture->y(), 1);
    const BitmapData& pixels = *picture->bitmapData();
    EXPECT_EQ(pixels.width(), 9);
    EXPECT_EQ(pixels.height(), 10);
    BitmapData whole = drawn(s, 16, 16);
    // Guards the comparison below, which two empty drawings would also pass.
    EXPECT_GT(alphaOf(whole.getPixel32(7, 6)), 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Target pixels outside the picture must be clear in the full draw, which proves that
            // the picture's bounds cut off no edge coverage.
            const bool inside = x >= 3 && y >= 1 && x < 3 + pixels.width() && y < 1 + pixels.height();
            EXPECT_EQ(inside ? pixels.getPixel32(x - 3, y - 1) : kClear, whole.getPixel32(x, y)) << x << "," << y;
        }
}

TEST(VectorRaster, BadNumbersDrawNothingAndNeverFail) {
    Shape s;
    const double nan = std::nan("");
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRect(nan, 0, 4, 4);
    s.graphics().drawEllipse(0, 0, 0, 5);
    s.graphics().drawCircle(2, 2, nan);
    Matrix flat(0, 0, 0, 0, 0, 0);
    // One colour against two alphas and ratios leaves a single complete stop, and the all-zero
    // matrix cannot be inverted to find a position along the gradient.
    s.graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000}, {1, 1}, {0, 255}, &flat);
    s.graphics().drawRect(0, 0, 4, 4);
    BitmapData b(4, 4, true, kClear);
    b.draw(s);
    // The zero matrix collapses the shape to a point, and the huge one takes coordinates far
    // beyond any integer pixel range. The pixel must still be red after both.
    b.draw(s, &flat);
    Matrix huge(1e300, 0, 0, 1e300, 0, 0);
    b.draw(s, &huge);
    // The flat gradient with one usable stop still fills with that colour.
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFF0000u);
}

} // namespace
} // namespace platform
