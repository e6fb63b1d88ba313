/*
 * Checks PxTrailArea by drawing it without a window and reading its own bitmap, _areaPixels,
 * directly. Sprites are added as members; a draw that is due first fades what the bitmap holds and
 * then stamps the members at their places relative to the area. The delay sets how many draws pass
 * from one redraw to the next, so the number of draw calls decides what a test may expect. Other
 * tests follow the bitmap itself as it is resized, cleared and released.
 */
#include "pixie/addons/effects/PxTrailArea.h"

#include "pixie/PxG.h"
#include "pixie/SpriteFixture.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <vector>

namespace pxtrailareatest {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

class PxTrailAreaTest : public pixietest::SpriteFixture {
protected:
    // An opaque white 4 × 4 sprite at (x, y).
    static rt::Ref<PxSprite> brush(double x, double y) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(4, 4, kWhite, true);
        return s;
    }
    // The alpha is the top byte of 0xAARRGGBB; x and y count from the area's corner, not the
    // game's.
    static uint32_t alphaAt(PxTrailArea& area, int x, int y) { return area._areaPixels->getPixel32(x, y) >> 24; }
};

TEST_F(PxTrailAreaTest, AOneByOneAreaStillGetsItsBitmap) {
    auto area = rt::make<PxTrailArea>(0, 0, 1, 1);
    ASSERT_NE(area->_areaPixels, nullptr);
    EXPECT_EQ(area->_areaPixels->width(), 1);
    EXPECT_EQ(area->_areaPixels->height(), 1);
    EXPECT_EQ(area->get_pixels(), area->_areaPixels);
    // The test keeps no handle to this brush, so the draws below rely on the area holding its
    // member.
    area->add(brush(0, 0).get());
    // Two draws, because with a delay of 2 the first one stamps nothing.
    area->draw();
    area->draw();
    EXPECT_EQ(area->_areaPixels->getPixel32(0, 0), kWhite);
}

TEST_F(PxTrailAreaTest, SizesFallBackToTheGameAndTheSameSizeKeepsTheContent) {
    // A size of zero means the game's size, as does the negative height further down.
    auto area = rt::make<PxTrailArea>(0, 0, 0, 0);
    EXPECT_EQ(area->get_width(), PxG::width);
    EXPECT_EQ(area->get_height(), PxG::height);
    EXPECT_EQ(area->_areaPixels->width(), PxG::width);

    area->setSize(20, 10);
    platform::BitmapData* kept = area->_areaPixels.get();
    // A mark that would be lost if setSize cleared or replaced the bitmap for an unchanged size.
    kept->setPixel32(1, 1, kWhite);
    area->setSize(20, 10);
    EXPECT_EQ(area->_areaPixels.get(), kept);
    EXPECT_EQ(kept->getPixel32(1, 1), kWhite);

    // Changing one side gives a bitmap of the new width and leaves the height at 10.
    area->set_width(30);
    EXPECT_EQ(area->_areaPixels->width(), 30);
    EXPECT_EQ(area->_areaPixels->height(), 10);
    area->set_height(-5);
    EXPECT_EQ(area->get_height(), PxG::height);
    EXPECT_EQ(area->_areaPixels->height(), PxG::height);
}

TEST_F(PxTrailAreaTest, EachRedrawFadesWhatItHoldsByTheAlphaMultiplier) {
    struct Case {
        int delay;
        std::vector<uint32_t> alphas; // at the stamp's first place after draws 1..6
    };
    // The brush stamps once, then moves away; the first stamp fades.
    const std::vector<Case> cases = {
        {1, {255, 204, 163, 130, 104, 83}},
        {2, {0, 255, 255, 204, 204, 163}},
    };
    // With delay 1 each draw fades: 255 × 0.8 = 204, then 163, 130, 104 and 83. With delay 2 the
    // first draw leaves the bitmap empty, the second stamps, and then every other draw fades, so
    // each value shows twice.
    for (const Case& c : cases) {
        auto area = rt::make<PxTrailArea>(0, 0, 40, 20, 0.8, c.delay);
        auto b = brush(2, 2);
        area->add(b.get());
        for (size_t d = 0; d < c.alphas.size(); ++d) {
            area->draw();
            // The counter is back at 0 after a redraw, so the brush leaves only once it has been
            // stamped; moved earlier, it would never mark (3, 3). Later calls set the same x again
            // and change nothing.
            if (area->_counter == 0 && d + 1 >= size_t(c.delay)) b->set_x(20);
            EXPECT_EQ(alphaAt(*area, 3, 3), c.alphas[d]) << "delay " << c.delay << " draw " << d + 1;
        }
        // The moved brush is stamped fresh at its new place.
        EXPECT_EQ(area->_areaPixels->getPixel32(21, 3), kWhite);
    }
}

TEST_F(PxTrailAreaTest, StampsExistingMembersRelativeToTheAreaClippedToIt) {
    auto area = rt::make<PxTrailArea>(10, 10, 20, 20, 0.8, 1);
    // The area's corner is (10, 10), so this brush lands at (2, 2) in the bitmap, and the one at
    // (28, 28) covers 18..21, of which only 18..19 fit.
    auto hidden = brush(12, 12);
    hidden->set_visible(false);
    auto gone = brush(20, 12);
    gone->set_exists(false);
    auto edge = brush(28, 28); // half outside
    auto offsetOne = brush(12, 20);
    offsetOne->offset->set(-1, 0);
    for (auto* s : {hidden.get(), gone.get(), edge.get(), offsetOne.get()}) area->add(s);
    area->draw();
    EXPECT_EQ(area->_areaPixels->getPixel32(2, 2), kWhite) << "hidden members still stamp";
    EXPECT_EQ(area->_areaPixels->getPixel32(10, 2), 0u) << "members that do not exist do not";
    EXPECT_EQ(area->_areaPixels->getPixel32(19, 19), kWhite);
    EXPECT_EQ(area->_areaPixels->getPixel32(3, 10), kWhite);
    EXPECT_EQ(area->_areaPixels->getPixel32(2, 10), 0u) << "moved right by the negative offset";

    // Clears the pixels but keeps the members, which the next draw stamps again. Without it, (2,
    // 2) would still hold a faded stamp after the brush moves.
    area->resetTrail();
    EXPECT_EQ(area->_areaPixels->getPixel32(19, 19), 0u);
    hidden->set_x(14);
    area->draw();
    EXPECT_EQ(area->_areaPixels->getPixel32(2, 2), 0u) << "after a reset only the current frames";
    EXPECT_EQ(area->_areaPixels->getPixel32(4, 2), kWhite);
}

TEST_F(PxTrailAreaTest, ScaledMembersStampScaledExceptInSimpleMode) {
    auto scaled = brush(10, 10);
    scaled->scale->set(2, 2);
    // The pivot is at (12, 12), so doubling reaches 4 pixels each way and covers 8..15.
    scaled->origin->set(2, 2);
    auto full = rt::make<PxTrailArea>(0, 0, 40, 40, 0.8, 1);
    full->add(scaled.get());
    full->draw();
    // 4 × 4 doubled about its centre: 8 × 8 from (8, 8).
    EXPECT_EQ(full->_areaPixels->getPixel32(8, 8), kWhite);
    EXPECT_EQ(full->_areaPixels->getPixel32(15, 15), kWhite);
    EXPECT_EQ(full->_areaPixels->getPixel32(16, 16), 0u);

    // The last argument turns on simple mode, which ignores the scale: the same sprite covers just
    // 10..13.
    auto simple = rt::make<PxTrailArea>(0, 0, 40, 40, 0.8, 1, true);
    simple->add(scaled.get());
    simple->draw();
    EXPECT_EQ(simple->_areaPixels->getPixel32(9, 9), 0u);
    EXPECT_EQ(simple->_areaPixels->getPixel32(10, 10), kWhite);
    EXPECT_EQ(simple->_areaPixels->getPixel32(13, 13), kWhite);
    EXPECT_EQ(simple->_areaPixels->getPixel32(14, 14), 0u);
}

TEST_F(PxTrailAreaTest, AMembersAlphaCountsOnce) {
    auto area = rt::make<PxTrailArea>(0, 0, 20, 20, 0.8, 1);
    auto faint = brush(0, 0);
    faint->set_alpha(0.5);
    area->add(faint.get());
    area->draw();
    // 255 × 0.5 is 127.5, hence the tolerance of 1; alpha applied twice would give about 64.
    EXPECT_NEAR(double(alphaAt(*area, 1, 1)), 128, 1);
}

TEST_F(PxTrailAreaTest, DestroyReleasesTheGroupAndTheArea) {
    auto area = rt::make<PxTrailArea>(0, 0, 8, 8);
    auto b = brush(0, 0);
    area->add(b.get());
    area->destroy();
    // The test's handle keeps the destroyed area itself alive, so its fields can still be read.
    EXPECT_EQ(area->group, nullptr);
    EXPECT_EQ(area->_areaPixels, nullptr);
}

} // namespace

} // namespace pxtrailareatest
