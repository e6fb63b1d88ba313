// Shapes drawn through the shared vector surface into sprite graphics, read
// back pixel by pixel: where each shape lands, the line-style defaults and
// what is written back into the caller's records, the draw style's
// transform, clip and colour transform, fills and alpha masks.
#include "pixie/util/PxSpriteUtil.h"

#include "pixie/SpriteFixture.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pxspriteutildrawtest {

namespace {

using U = PxSpriteUtil;
using Pixel = std::pair<int, int>;
// Colours are 0xAARRGGBB, the layout `getPixel32` returns, so a test can compare a pixel with
// these directly. `kClear` has alpha 0 and is what an untouched canvas pixel reads as.
constexpr uint32_t kClear = 0x00000000, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000;

class SpriteUtilDraw : public pixietest::SpriteFixture {
protected:
    // A sprite with a transparent graphic of its own.
    static rt::Ref<PxSprite> canvas(int w = 40, int h = 40, uint32_t color = kClear) {
        // The last argument of `makeGraphic` asks for a graphic that is not shared. With it false,
        // two canvases could show one bitmap, as the shared-canvas test arranges on purpose, and
        // shapes from one check would leak into another.
        auto s = rt::make<PxSprite>();
        s->makeGraphic(w, h, color, true);
        // Cleared so that a later true value can only come from the draw call under test.
        s->dirty = false;
        return s;
    }
    // Coordinates are those of the bitmap, so the sprite's position in the world has no effect on
    // them.
    static uint32_t at(const rt::Ref<PxSprite>& s, int x, int y) { return s->get_pixels()->getPixel32(x, y); }
    static rt::Dynamic record(std::initializer_list<std::pair<std::string_view, rt::Dynamic>> fields) {
        return rt::newAnon(fields);
    }
    // Records hold colours as signed 32-bit integers: 0xFFFFFFFF is stored as -1. Use this for
    // both the values put in and the values expected, so that the two sides compare as the same
    // kind of number.
    static rt::Dynamic color(uint32_t c) { return rt::Dynamic(static_cast<int32_t>(c)); }
};

TEST_F(SpriteUtilDraw, EachShapeLandsInTheSpriteGraphicAndMarksItDirty) {
    struct Case {
        const char* name;
        std::function<void(const rt::Ref<PxSprite>&)> draw;
        // Pixels sit just on either side of each edge. The rectangle at x 10 with width 20 covers
        // columns 10 to 29, so 29 is inside and 30 outside. The curve runs from (0,30) to (40,30)
        // with its control point at (20,0), so its peak is at y = 30/4 + 0/2 + 30/4 = 15: row 16
        // is filled and row 5 is not.
        std::vector<Pixel> inside, outside;
    } cases[] = {
        {"rect", [](auto& s) { U::drawRect(s, 10, 5, 20, 10); }, {{10, 5}, {29, 14}}, {{9, 5}, {30, 14}, {10, 15}}},
        {"ellipse", [](auto& s) { U::drawEllipse(s, 0, 10, 40, 20); }, {{1, 20}, {20, 11}, {38, 20}},
         {{1, 11}, {38, 28}}},
        {"round rect", [](auto& s) { U::drawRoundRect(s, 0, 0, 40, 40, 20, 20); }, {{20, 0}, {0, 20}, {20, 20}},
         {{0, 0}, {39, 39}}},
        {"round rect complex", [](auto& s) { U::drawRoundRectComplex(s, 0, 0, 40, 40, 0, 12, 0, 12); },
         {{0, 0}, {0, 39}}, {{39, 0}, {39, 39}}},
        // Four different radii in the order top-left, top-right, bottom-left,
        // bottom-right: each corner's pixels fit only its own radius.
        {"round rect complex order", [](auto& s) { U::drawRoundRectComplex(s, 0, 0, 40, 40, 0, 16, 8, 4); },
         {{0, 0}, {3, 36}, {37, 37}}, {{36, 3}, {1, 38}, {39, 39}}},
        // Apex at the top centre, the base as wide as the height.
        {"triangle", [](auto& s) { U::drawTriangle(s, 0, 0, 40); }, {{20, 2}, {1, 38}, {38, 38}}, {{5, 5}, {35, 5}}},
        {"curve filled", [](auto& s) { U::drawCurve(s, 0, 30, 20, 0, 40, 30, kWhite); }, {{20, 20}, {20, 16}},
         {{20, 5}, {3, 10}}},
        {"line", [](auto& s) { U::drawLine(s, 0, 20.5, 40, 20.5); }, {{0, 20}, {39, 20}}, {{20, 19}, {20, 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new canvas for each case, so that an outside pixel cannot have been painted by the
        // case before.
        auto s = canvas();
        c.draw(s);
        EXPECT_TRUE(s->dirty);
        for (auto [x, y] : c.inside) EXPECT_EQ(at(s, x, y), kWhite) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(at(s, x, y), kClear) << x << "," << y;
    }
}

TEST_F(SpriteUtilDraw, ShapesAccumulateOnTheGraphicEverySpriteUsingItShows) {
    auto a = rt::make<PxSprite>();
    a->makeGraphic(20, 20, kClear, false, "shared-canvas");
    auto b = rt::make<PxSprite>();
    b->makeGraphic(20, 20, kClear, false, "shared-canvas");
    // Both sprites asked for the same key without uniqueness and must hold the very same bitmap;
    // the checks through `b` below mean nothing otherwise.
    ASSERT_EQ(a->get_pixels(), b->get_pixels());
    U::drawRect(a, 0, 0, 5, 5, kRed);
    // This starts a new drawing on the vector surface but leaves the bitmap as it was, so the red
    // square from the call before remains in the pixels.
    U::drawRect(a, 10, 10, 5, 5);
    EXPECT_EQ(at(b, 2, 2), kRed) << "the first shape stays under the second";
    EXPECT_EQ(at(b, 12, 12), kWhite);
    EXPECT_EQ(at(b, 7, 7), kClear);

    // The surface keeps the last shape: it can be stamped on another sprite.
    auto c = canvas(20, 20);
    // Stamps whatever the surface holds at this moment. Only the white square arrives, which shows
    // that each draw call drops the previous shape from the surface even though the bitmap keeps
    // it.
    U::updateSpriteGraphic(c);
    EXPECT_EQ(at(c, 12, 12), kWhite);
    EXPECT_EQ(at(c, 2, 2), kClear);
}

TEST_F(SpriteUtilDraw, OutlinesDefaultToBlackAndLinesToWhiteWithDefaultsWrittenBack) {
    // The same record, holding only a thickness, outlines a rectangle in black
    // and draws a line in white.
    auto s = canvas();
    rt::Dynamic outline = record({{"thickness", rt::Dynamic(2)}});
    // A stroke is centred on its edge. With thickness 2 on the edge y = 10 it covers rows 9 and
    // 10, so row 9 is outline outside the rectangle and (20,20) is well within the fill.
    U::drawRect(s, 10, 10, 20, 20, kRed, outline);
    EXPECT_EQ(at(s, 20, 9), kBlack) << "outer half of the outline";
    EXPECT_EQ(at(s, 20, 20), kRed);
    rt::Anon& o = *outline.asAnon();
    EXPECT_EQ(o.get("thickness"), rt::Dynamic(2));
    EXPECT_EQ(o.get("pixelHinting"), rt::Dynamic(false));
    EXPECT_EQ(o.get("miterLimit"), rt::Dynamic(3));
    EXPECT_FALSE(o.has("color")) << "black is not written back";

    // A new record is needed here, because the call above has already filled in defaults on
    // `outline`. At y = 2 with thickness 2 the line covers rows 1 and 2, clear of the rectangle's
    // outline, which begins at row 9.
    rt::Dynamic line = record({{"thickness", rt::Dynamic(2)}});
    U::drawLine(s, 0, 2, 40, 2, line);
    EXPECT_EQ(at(s, 20, 1), kWhite);
    EXPECT_EQ(at(s, 20, 2), kWhite);
    EXPECT_EQ(line.asAnon()->get("color"), color(kWhite));

    // Without a record lines are white and one pixel wide; a null field
    // counts as missing.
    rt::Dynamic made = U::getDefaultLineStyle();
    EXPECT_EQ(made.asAnon()->get("thickness"), rt::Dynamic(1));
    EXPECT_EQ(made.asAnon()->get("color"), color(kWhite));
    rt::Dynamic nulls = record({{"thickness", rt::Dynamic()}, {"color", color(kRed)}});
    // The result is dropped because the defaults are written into the record passed in, which is
    // what the next two checks read.
    U::getDefaultLineStyle(nulls);
    EXPECT_EQ(nulls.asAnon()->get("thickness"), rt::Dynamic(1));
    EXPECT_EQ(nulls.asAnon()->get("color"), color(kRed)) << "a given colour is kept";
    auto thin = canvas();
    // The half coordinate matters: one pixel of width around y = 5.5 spans 5 to 6, exactly row 5.
    // Around a whole number the line would be spread over two rows and neither would be pure
    // white.
    U::drawLine(thin, 0, 5.5, 40, 5.5);
    EXPECT_EQ(at(thin, 20, 5), kWhite);
    EXPECT_EQ(at(thin, 20, 4), kClear);
    EXPECT_EQ(at(thin, 20, 6), kClear);

    // A filled shape without a record has no outline at all.
    auto plain = canvas(20, 20, 0xFF0000FF);
    // An outline would straddle the edge at 5 and darken pixel 4, so the untouched blue at (4,4)
    // is the proof that there is none.
    U::drawRect(plain, 5, 5, 10, 10, kRed);
    EXPECT_EQ(at(plain, 5, 5), kRed);
    EXPECT_EQ(at(plain, 4, 4), 0xFF0000FFu);
}

TEST_F(SpriteUtilDraw, LineStyleRecordsReachTheSurfaceByNameOrIndex) {
    using platform::CapsStyle;
    using platform::JointStyle;
    using platform::LineScaleMode;
    struct Case {
        const char* name;
        // Fields given to the style; the members after it are what the surface should receive. A
        // colour is split on the way: 0x80FF8000 becomes rgb 0xFF8000 and alpha 128/255. Index 0
        // means NONE for caps but MITER for joints, and for the scale mode NONE is index 1. The
        // indices 7 and -1 lie outside the ranges and fall back like an unknown name.
        rt::Dynamic record;
        double thickness;
        uint32_t rgb;
        double alpha;
        bool hinting;
        LineScaleMode scale;
        CapsStyle caps;
        JointStyle joints;
        double miter;
    } cases[] = {
        {"empty", record({}), 1, 0x000000, 1, false, LineScaleMode::NORMAL, CapsStyle::ROUND, JointStyle::ROUND, 3},
        {"by name",
         record({{"thickness", rt::Dynamic(2.5)}, {"color", color(0x80FF8000)}, {"pixelHinting", rt::Dynamic(true)},
                 {"scaleMode", rt::Dynamic("vertical")}, {"capsStyle", rt::Dynamic("square")},
                 {"jointStyle", rt::Dynamic("bevel")}, {"miterLimit", rt::Dynamic(6)}}),
         2.5, 0xFF8000, 128 / 255.0, true, LineScaleMode::VERTICAL, CapsStyle::SQUARE, JointStyle::BEVEL, 6},
        {"by index",
         record({{"scaleMode", rt::Dynamic(1)}, {"capsStyle", rt::Dynamic(0)}, {"jointStyle", rt::Dynamic(0)}}), 1,
         0x000000, 1, false, LineScaleMode::NONE, CapsStyle::NONE, JointStyle::MITER, 3},
        // Unknown values leave the platform's own defaults.
        {"unknown",
         record({{"scaleMode", rt::Dynamic("sideways")}, {"capsStyle", rt::Dynamic(7)}, {"jointStyle", rt::Dynamic(-1)}}),
         1, 0x000000, 1, false, LineScaleMode::NORMAL, CapsStyle::ROUND, JointStyle::ROUND, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transparent fill adds no command of its own, so the line style is the only one
        // recorded.
        U::beginDraw(PxColor::TRANSPARENT, c.record);
        const auto& cmds = U::flashGfx().commands();
        // A count of one also shows that `beginDraw` discarded the commands of the previous case.
        // It is an assertion because the lines below index into the list.
        ASSERT_EQ(cmds.size(), 1u);
        ASSERT_EQ(cmds[0].kind, platform::Graphics::CmdKind::LINE_STYLE);
        // For a LINE_STYLE command the `fill` member is an index into the line styles, not a fill.
        const platform::Graphics::LineStyle& l = U::flashGfx().lineStyleAt(cmds[0].fill);
        EXPECT_DOUBLE_EQ(l.thickness, c.thickness);
        EXPECT_EQ(l.color, c.rgb);
        EXPECT_DOUBLE_EQ(l.alpha, c.alpha);
        EXPECT_EQ(l.pixelHinting, c.hinting);
        EXPECT_EQ(l.scaleMode, c.scale);
        EXPECT_EQ(l.caps, c.caps);
        EXPECT_EQ(l.joints, c.joints);
        EXPECT_DOUBLE_EQ(l.miterLimit, c.miter);
    }
}

TEST_F(SpriteUtilDraw, OnlyTheValueZeroSkipsTheFill) {
    // Counts fills still recorded on the surface after a draw has finished. This works because the
    // commands stay there until the next draw begins, so call it right after the draw in question.
    auto countFills = [] {
        int fills = 0;
        for (const auto& cmd : U::flashGfx().commands()) fills += cmd.kind == platform::Graphics::CmdKind::FILL;
        return fills;
    };
    auto s = canvas(20, 20, 0xFF0000FF);
    // The alpha is 0 but the value as a whole is not, and it is the whole value that decides
    // whether a fill is begun.
    U::drawRect(s, 0, 0, 10, 10, 0x00FF0000);
    EXPECT_EQ(countFills(), 1) << "a fill of alpha 0 is still started";
    EXPECT_EQ(at(s, 5, 5), 0xFF0000FFu) << "and shows nothing";
    // The record gives this shape an outline along the edges at 0 and 10. Pixel (5,5) lies away
    // from both, so it tells only about the fill.
    U::drawRect(s, 0, 0, 10, 10, PxColor::TRANSPARENT, record({{"thickness", rt::Dynamic(1)}}));
    EXPECT_EQ(countFills(), 0);
    EXPECT_EQ(at(s, 5, 5), 0xFF0000FFu);

    // A curve without a fill is its line only; with one, the area up to the
    // chord is filled too.
    auto open = canvas();
    U::drawCurve(open, 0, 30, 20, 0, 40, 30);
    EXPECT_EQ(at(open, 20, 20), kClear);
    // The peak is at y = 15, so a line one pixel wide spans 14.5 to 15.5 and covers row 15 only in
    // part. Its exact shade depends on antialiasing, so the check asks just for some alpha.
    EXPECT_GT(at(open, 20, 15) >> 24, 0u) << "the line over the curve's peak";
    EXPECT_EQ(at(open, 20, 10), kClear);
}

TEST_F(SpriteUtilDraw, TheDefaultCircleIsTheLargestOneCentredInTheFrame) {
    auto full = canvas(40, 20);
    full->setPosition(100, 50); // the centre is in the frame, not the world
    // The frame is 40 by 20, so the centre is (20,10) and the radius is half the shorter side, 10.
    // The circle reaches columns 10 to 29, which is why 11 and 28 are white while 8 and 31 are
    // clear.
    U::drawCircle(full);
    EXPECT_EQ(at(full, 20, 10), kWhite);
    EXPECT_EQ(at(full, 11, 10), kWhite);
    EXPECT_EQ(at(full, 28, 10), kWhite);
    EXPECT_EQ(at(full, 20, 1), kWhite);
    EXPECT_EQ(at(full, 8, 10), kClear) << "radius 10, not 20";
    EXPECT_EQ(at(full, 31, 10), kClear);
    EXPECT_EQ(at(full, 11, 2), kClear);

    // A radius below 1 is the default; only the centre coordinate that is -1
    // is replaced.
    auto small = canvas(40, 20);
    small->setPosition(100, 50);
    U::drawCircle(small, -1, -1, 0.5);
    // Compares the whole bitmap, so any difference in centre or radius from the default circle
    // would show.
    EXPECT_EQ(small->get_pixels()->getPixels(small->get_pixels()->rect()),
              full->get_pixels()->getPixels(full->get_pixels()->rect()));
    auto left = canvas(40, 20);
    // The given x of 5 is kept and y becomes 10, the middle of the frame. Since -1 stands for the
    // default, a centre coordinate of exactly -1 cannot be asked for.
    U::drawCircle(left, 5, -1, 3);
    EXPECT_EQ(at(left, 5, 10), kWhite);
    EXPECT_EQ(at(left, 20, 10), kClear);

    // Frames of 20 × 20 cut from a 40 × 40 graphic: the frame sizes the
    // circle, which lands on the first frame's area of the graphic.
    auto strip = rt::make<PxSprite>();
    strip->loadGraphic(rt::Dynamic(rt::make<platform::BitmapData>(40, 40, true, kClear)), true, 20, 20, true);
    ASSERT_EQ(strip->frameWidth, 20);
    // Centre (10,10) and radius 10 come from the 20 by 20 frame. Measured from the whole graphic
    // they would be (20,20) and 20, and both clear pixels below would be white.
    U::drawCircle(strip);
    EXPECT_EQ(at(strip, 10, 10), kWhite);
    EXPECT_EQ(at(strip, 1, 10), kWhite);
    EXPECT_EQ(at(strip, 20, 10), kClear) << "centred on the frame, not the whole graphic";
    EXPECT_EQ(at(strip, 10, 20), kClear) << "radius of the frame";
}

TEST_F(SpriteUtilDraw, PolygonOutlineStaysOpenWhileItsFillClosesAndTheListIsUntouched) {
    auto s = canvas();
    auto vertices = rt::make<rt::Array>();
    for (auto [x, y] : {Pixel{5, 5}, Pixel{35, 5}, Pixel{5, 35}}) vertices->push(rt::Dynamic(PxPoint::get(x, y)));
    // A copy of the elements taken before the call, to compare with the list afterwards.
    const std::vector<rt::Dynamic> before = vertices->items;
    // Thickness 2 puts red on both sides of an edge. The first edge, y = 5, colours rows 4 and 5,
    // and (19,20) lies on the slanted second edge, where x + y = 40. A stroke along the closing
    // edge x = 5 would colour columns 4 and 5, so (4,20) clear and (5,20) white show it is absent.
    U::drawPolygon(s, vertices, kWhite, record({{"thickness", rt::Dynamic(2)}, {"color", color(kRed)}}));
    EXPECT_EQ(at(s, 10, 10), kWhite) << "filled up to the closing edge";
    EXPECT_EQ(at(s, 20, 4), kRed) << "first edge stroked";
    EXPECT_EQ(at(s, 19, 20), kRed) << "second edge stroked";
    EXPECT_EQ(at(s, 4, 20), kClear) << "no stroke back to the first vertex";
    EXPECT_EQ(at(s, 5, 20), kWhite);
    EXPECT_EQ(vertices->items, before);

    // No vertex: nothing drawn, the sprite comes back.
    auto empty = canvas(10, 10);
    EXPECT_EQ(U::drawPolygon(empty, rt::make<rt::Array>()), empty);
    EXPECT_EQ(U::drawPolygon(empty, nullptr), empty);
    // `canvas` cleared the flag, so this holds only if both calls returned before touching the
    // sprite.
    EXPECT_FALSE(empty->dirty);
}

// A colour transform as a record carries it: an object holding one.
struct TintObject : rt::Object, platform::ColorTransform {};

TEST_F(SpriteUtilDraw, DrawStyleMovesClipsAndTintsAndGetsSmoothingWrittenBack) {
    auto s = canvas();
    auto tint = rt::make<TintObject>();
    // Without red, white comes out as cyan, 0xFF00FFFF.
    tint->redMultiplier = 0;
    // The matrix moves the square from 0–10 to 10–20. The clip then applies in the sprite's
    // coordinates, after the move: it ends at x = 15 and cuts off (17,12). Applied before the move
    // it would have kept that pixel, which comes from x = 7 of the shape.
    rt::Dynamic style = record({{"matrix", rt::Dynamic(rt::make<PxMatrix>(1, 0, 0, 1, 10, 10))},
                                {"clipRect", rt::Dynamic(PxRect::get(0, 0, 15, 40))},
                                {"colorTransform", rt::Dynamic(tint)}});
    U::drawRect(s, 0, 0, 10, 10, kWhite, {}, style);
    EXPECT_EQ(at(s, 12, 12), 0xFF00FFFFu) << "moved and tinted";
    EXPECT_EQ(at(s, 17, 12), kClear) << "clipped";
    EXPECT_EQ(at(s, 5, 5), kClear);
    EXPECT_EQ(style.asAnon()->get("smoothing"), rt::Dynamic(false));

    // Values of the wrong kind count as none; blend modes go by name.
    auto t = canvas(20, 20, 0xFF404040);
    U::drawRect(t, 0, 0, 10, 10, 0xFF202020, {},
                record({{"matrix", rt::Dynamic("no")}, {"clipRect", rt::Dynamic(3)}, {"blendMode", "add"}}));
    // Added channel by channel, 0x40 + 0x20 = 0x60. The square at the origin also shows that the
    // string given as matrix moved nothing.
    EXPECT_EQ(at(t, 5, 5), 0xFF606060u);
    EXPECT_EQ(at(t, 15, 15), 0xFF404040u);
}

TEST_F(SpriteUtilDraw, FillReplacesEveryPixel) {
    auto s = canvas(8, 8, 0xFF00FF00);
    // Starting from opaque green makes this telling: blending a transparent colour over it would
    // leave the green in place.
    U::fill(s, PxColor::TRANSPARENT);
    for (auto [x, y] : {Pixel{0, 0}, Pixel{7, 7}, Pixel{3, 4}}) EXPECT_EQ(at(s, x, y), kClear);
    EXPECT_TRUE(s->dirty);
    U::fill(s, 0x80FF0000);
    EXPECT_EQ(at(s, 3, 3), 0x80FF0000u) << "replaced, not blended";
    EXPECT_EQ(U::fill(nullptr, kRed), nullptr);
}

TEST_F(SpriteUtilDraw, AlphaMasksTakeTheMaskAlphaOverTheSourceOrTheHitbox) {
    auto source = rt::make<platform::BitmapData>(4, 4, true, kRed);
    auto mask = rt::make<platform::BitmapData>(4, 4, true, 0x00000000);
    // The left two columns of the mask get alpha 0x80 and the right two stay at 0, so one result
    // shows both a half-transparent and a vanished pixel.
    mask->fillRect(platform::Rectangle(0, 0, 2, 4), 0x80FFFFFF);
    auto out = rt::make<PxSprite>();
    EXPECT_EQ(U::alphaMask(out, rt::Dynamic(source), rt::Dynamic(mask)), out);
    EXPECT_EQ(at(out, 0, 0), 0x80FF0000u);
    // Only the alpha is compared, since the colour bits of a fully transparent pixel make no
    // visible difference.
    EXPECT_EQ(at(out, 3, 3) >> 24, 0u);
    EXPECT_EQ(source->getPixel32(0, 0), kRed) << "the source is copied, not changed";

    auto untouched = rt::make<PxSprite>();
    // When the source cannot be found the result is null rather than the output sprite, and the
    // output is left without any pixels. Callers that chain on the result have to allow for that.
    EXPECT_EQ(U::alphaMask(untouched, rt::Dynamic("images/no-such-image.png"), rt::Dynamic(mask)), nullptr);
    EXPECT_EQ(untouched->get_pixels(), nullptr);

    // Two sprites: the mask covers the sprite's hitbox, not its whole bitmap.
    auto sprite = canvas(8, 8, kRed);
    // The hitbox shrinks to 4 by 4 while the bitmap stays 8 by 8. The fully transparent mask
    // therefore erases only the top-left quarter: (3,3) vanishes and (6,6) keeps its red.
    sprite->width = 4;
    sprite->height = 4;
    auto clear = canvas(8, 8, kClear);
    auto masked = rt::make<PxSprite>();
    EXPECT_EQ(U::alphaMaskPxSprite(sprite, clear, masked), masked);
    EXPECT_EQ(at(masked, 3, 3) >> 24, 0u);
    EXPECT_EQ(at(masked, 6, 6), kRed);
    // The result went into `masked`; the sprite that supplied the pixels keeps its own.
    EXPECT_EQ(at(sprite, 3, 3), kRed);
}

TEST_F(SpriteUtilDraw, ReachableByNameWithItsDefaultsAndSurface) {
    const rt::ClassInfo* cls = rt::findClass("pixie.util.PxSpriteUtil");
    ASSERT_NE(cls, nullptr);
    // The class is used through its static members only, so reflection must not offer to construct
    // it.
    EXPECT_FALSE(cls->canCreate());
    const rt::Dynamic util = rt::Dynamic::fromClass(cls);
    auto s = canvas(40, 20);
    // Only the sprite is passed. Centre, radius and colour have to come from the defaults held by
    // the reflection data, and the white pixel at (20,10) shows that they match those of the
    // direct call.
    EXPECT_EQ(rt::callMethod(util, "drawCircle", std::vector<rt::Dynamic>{rt::Dynamic(s)}), rt::Dynamic(s));
    EXPECT_EQ(at(s, 20, 10), kWhite);
    EXPECT_EQ(rt::getStatic(*cls, "flashGfxSprite"), rt::Dynamic(U::flashGfxSprite()));
    // The reflected surface must be the graphics object of the shared sprite itself, so that
    // drawing by name and drawing from C++ reach the same commands.
    EXPECT_EQ(rt::getStatic(*cls, "flashGfx"), rt::Dynamic(U::flashGfxSprite()->graphicsRef()));
    EXPECT_EQ(U::flashGfxSprite()->parent(), nullptr) << "never on the display list";
}

} // namespace

} // namespace pxspriteutildrawtest
