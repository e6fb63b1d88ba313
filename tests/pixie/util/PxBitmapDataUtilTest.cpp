/*
 * Checks the bitmap helpers by reading single pixels back from small bitmaps: adding spacing and
 * borders to a sheet, baking rotations, replacing colours, comparing and merging. Most
 * expectations follow from coordinate arithmetic on the sizes chosen in each test. Some tests
 * reuse a bitmap that an earlier step has changed, so the order of their steps matters.
 */
#include "pixie/util/PxBitmapDataUtil.h"

#include "../graphics/GraphicsFixture.h"

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

namespace {
using graphicstest::GraphicsTest;
// Forwards to the fixture's static helper so that plain TEST cases can use it without deriving
// from the fixture.
auto gradient(int w, int h) { return GraphicsTest::gradient(w, h); }
} // namespace

TEST(PxBitmapDataUtil, SpacingAndBordersRepeatEachFramesEdges) {
    auto sheet = gradient(32, 16);
    // The points are frame size, spacing and border. Two 16-pixel frames, one 2-pixel gap and a
    // border on both sides of each frame give 32 + 2 + 4 = 38 across; one row gives 16 + 2 = 18
    // down.
    auto out = PxBitmapDataUtil::addSpacesAndBorders(sheet, PxPoint::get(16, 16), PxPoint::get(2, 0),
                                                     PxPoint::get(1, 1));
    ASSERT_EQ(out->width(), 38);
    ASSERT_EQ(out->height(), 18);
    // Frames at x 1 and x 21, y 1.
    EXPECT_EQ(out->getPixel32(1, 1), sheet->getPixel32(0, 0));
    EXPECT_EQ(out->getPixel32(21, 1), sheet->getPixel32(16, 0));
    EXPECT_EQ(out->getPixel32(36, 16), sheet->getPixel32(31, 15));
    // Borders repeat the edges; corners take the corner pixels.
    for (int y = 1; y <= 16; ++y) {
        EXPECT_EQ(out->getPixel32(0, y), sheet->getPixel32(0, y - 1));
        EXPECT_EQ(out->getPixel32(17, y), sheet->getPixel32(15, y - 1));
        EXPECT_EQ(out->getPixel32(20, y), sheet->getPixel32(16, y - 1));
        EXPECT_EQ(out->getPixel32(37, y), sheet->getPixel32(31, y - 1));
        // The spacing between the bordered frames stays clear.
        EXPECT_EQ(out->getPixel32(18, y), 0u);
        EXPECT_EQ(out->getPixel32(19, y), 0u);
    }
    EXPECT_EQ(out->getPixel32(0, 0), sheet->getPixel32(0, 0));
    EXPECT_EQ(out->getPixel32(37, 17), sheet->getPixel32(31, 15));
    // In the top border, x 22 is the second pixel of the frame starting at 21, so it repeats sheet
    // column 16 + 1.
    EXPECT_EQ(out->getPixel32(22, 0), sheet->getPixel32(17, 0));

    // Nothing asked: a plain copy.
    auto copy = PxBitmapDataUtil::addSpacesAndBorders(sheet);
    EXPECT_NE(copy, sheet);
    EXPECT_EQ(PxBitmapDataUtil::compare(copy, sheet), rt::Dynamic(0));
    // A frame of no size cuts nothing instead of dividing by zero.
    auto none = PxBitmapDataUtil::addSpacesAndBorders(sheet, PxPoint::get(0, 0));
    EXPECT_GE(none->width(), 0);
}

TEST(PxBitmapDataUtil, RotationsAreBakedIntoAGridOfCells) {
    // Cells are squares of the brush's longer side, 20, so that a turned brush still fits; four
    // make a 2 × 2 grid. Centred upright, the brush covers x 5 to 14 of its cell, which is why
    // (10, 2) is red and (2, 10) is clear.
    auto brush = rt::make<platform::BitmapData>(10, 20, true, 0xFFFF0000);
    auto sheet = PxBitmapDataUtil::generateRotations(brush, 4);
    EXPECT_EQ(sheet->width(), 40);
    EXPECT_EQ(sheet->height(), 40);
    // Upright in the first cell, lying (20 wide, 10 high) in the second.
    EXPECT_EQ(sheet->getPixel32(10, 2), 0xFFFF0000u);
    EXPECT_EQ(sheet->getPixel32(2, 10), 0u);
    EXPECT_EQ(sheet->getPixel32(22, 10), 0xFFFF0000u);
    EXPECT_EQ(sheet->getPixel32(30, 2), 0u);
    auto buffered = PxBitmapDataUtil::generateRotations(brush, 4, false, true);
    EXPECT_EQ(buffered->width(), 60);
    // Five cells need a 3 × 2 grid, which leaves one spare. Asking for 0 rotations still yields a
    // sheet one cell wide.
    auto five = PxBitmapDataUtil::generateRotations(brush, 5);
    EXPECT_EQ(five->width(), 60);
    EXPECT_EQ(five->height(), 40);
    EXPECT_EQ(PxBitmapDataUtil::generateRotations(brush, 0)->width(), 20);
}

TEST(PxBitmapDataUtil, ReplaceColorReportsWhatChanged) {
    auto b = rt::make<platform::BitmapData>(4, 3, true, 0xFF000000);
    // The result has three forms: no value when nothing matched, an empty list when pixels changed
    // but positions were not asked for, and otherwise the positions.
    EXPECT_FALSE(PxBitmapDataUtil::replaceColor(b, 0xFF123456, 0xFFFFFFFF).has_value());
    b->setPixel32(2, 1, 0xFF123456);
    b->setPixel32(0, 2, 0xFF123456);
    auto changed = PxBitmapDataUtil::replaceColor(b, 0xFF123456, 0xFFFFFFFF);
    ASSERT_TRUE(changed.has_value());
    EXPECT_TRUE(changed->empty());
    EXPECT_EQ(b->getPixel32(2, 1), 0xFFFFFFFFu);

    auto positions = PxBitmapDataUtil::replaceColor(b, 0xFFFFFFFF, 0xFF00FF00, true, PxRect::get(1, 0, 10, 10));
    ASSERT_EQ(positions->size(), 1u); // (0, 2) lies outside the area
    // Positions are in bitmap coordinates, not relative to the area, which starts at x 1.
    EXPECT_EQ((*positions)[0]->x(), 2);
    EXPECT_EQ((*positions)[0]->y(), 1);
    EXPECT_EQ(b->getPixel32(0, 2), 0xFFFFFFFFu);

    // An area reaching past the edges examines only pixels that exist, even
    // for the colour that reads outside a bitmap.
    auto clear = rt::make<platform::BitmapData>(2, 2, true, 0);
    auto inside = PxBitmapDataUtil::replaceColor(clear, 0, 0xFF00FF00, true, PxRect::get(1, -1, 10, 10));
    ASSERT_EQ(inside->size(), 1u); // (1, 0) only
    EXPECT_EQ((*inside)[0]->x(), 1);
    EXPECT_EQ((*inside)[0]->y(), 0);
}

TEST(PxBitmapDataUtil, CompareAndMergeWorkPerChannel) {
    auto a = rt::make<platform::BitmapData>(3, 2, true, 0xC8102030);
    auto b = a->clone();
    EXPECT_EQ(PxBitmapDataUtil::compare(a, a), rt::Dynamic(0));
    EXPECT_EQ(PxBitmapDataUtil::compare(a, b), rt::Dynamic(0));
    // A width mismatch gives -3 and a height mismatch -4, so the result may be a number or, for
    // differing pixels, a bitmap. That is why it is cast below.
    EXPECT_EQ(PxBitmapDataUtil::compare(a, rt::make<platform::BitmapData>(4, 2)), rt::Dynamic(-3));
    EXPECT_EQ(PxBitmapDataUtil::compare(a, rt::make<platform::BitmapData>(3, 3)), rt::Dynamic(-4));
    b->setPixel32(1, 1, 0x64102030);
    b->setPixel32(2, 0, 0xC8201030);
    rt::Dynamic result = PxBitmapDataUtil::compare(a, b);
    auto diff = dynamic_cast<platform::BitmapData*>(result.asObject());
    ASSERT_TRUE(diff);
    // Only alpha differs here, so the pixel is white with the alpha difference: C8 - 64 = 64 in
    // hex.
    EXPECT_EQ(diff->getPixel32(1, 1), 0x64FFFFFFu);
    // Where colours differ, each channel is subtracted and wraps at 256: 10 - 20 gives F0, 20 - 10
    // gives 10 and 30 - 30 gives 0, under full alpha.
    EXPECT_EQ(diff->getPixel32(2, 0), 0xFFF01000u);
    EXPECT_EQ(diff->getPixel32(0, 0), 0u);

    // A multiplier of 128 out of 256 weighs both sides equally: (200 × 128 + 100 × 128) / 256 =
    // 150.
    EXPECT_EQ(PxBitmapDataUtil::mergeColorComponent(200, 100, 128), 150);
    // 10 - 20 is -10, which wraps to 246.
    EXPECT_EQ(PxBitmapDataUtil::getDiff(10, 20), 246);
    // Four bytes for each of the 3 × 2 pixels.
    EXPECT_EQ(PxBitmapDataUtil::getMemorySize(a), 24);

    auto source = gradient(20, 10);
    auto dest = rt::make<platform::BitmapData>(30, 10, true, 0);
    platform::Rectangle rect(0, 0, 20, 10);
    // Starting at -5 puts five source columns off the left edge. merge clips by writing to the
    // caller's own rect and point, so they read x 5, width 15 and x 0 afterwards; pass copies if
    // the originals are still needed.
    platform::Point at(-5, 0);
    PxBitmapDataUtil::merge(source, rect, dest, at, 256, 256, 256, 256);
    EXPECT_EQ(dest->getPixel32(0, 3), source->getPixel32(5, 3));
    EXPECT_EQ(dest->getPixel32(14, 9), source->getPixel32(19, 9));
    // The 15 remaining columns fill x 0 to 14, so 15 is the first one left untouched.
    EXPECT_EQ(dest->getPixel32(15, 0), 0u);
    EXPECT_EQ(rect.x, 5);
    EXPECT_EQ(rect.width, 15);
    EXPECT_EQ(at.x, 0);
}
