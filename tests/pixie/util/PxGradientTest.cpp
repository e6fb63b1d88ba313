/*
 * Checks gradients from their colour stops up to finished pixels. The stops and matrix are
 * compared as numbers, the bitmaps by sampling pixels, and later tests use a plain gradient bitmap
 * as the reference for the column array, the overlays and the sprites. A chunk size groups rows
 * into bands of one colour, and rows that do not fill a band are handled apart. Tests that build
 * sprites run inside a fixture that sets up the sprite world first.
 */
#include "pixie/util/PxGradient.h"

#include "pixie/SpriteFixture.h"
#include "pixie/math/PxMatrix.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pxgradienttest {

namespace {

using G = PxGradient;
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
// Answers a signed int, so channel values can be compared and subtracted without unsigned
// wrap-around.
int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

TEST(PxGradient, RatiosSpreadEvenlyWithTheLastStopAt255) {
    struct Case {
        std::vector<uint32_t> colors;
        // Stop positions from 0 to 255. The spacing is cut to a whole number: five colours give
        // 255 / 4 = 63.75, so 63, 126 and 189, and the last is set to 255 where four steps would
        // reach only 252. Fewer than two colours still give both ends.
        std::vector<int32_t> ratio;
    } cases[] = {
        {{}, {0, 255}},
        {{kRed}, {0, 255}},
        {{kRed, kBlue}, {0, 255}},
        {{kRed, kBlue, kRed}, {0, 127, 255}},
        {{kRed, kBlue, kRed, kBlue}, {0, 85, 170, 255}},
        {{kRed, kBlue, kRed, kBlue, kRed}, {0, 63, 126, 189, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(G::createGradientMatrix(10, 10, c.colors).ratio, c.ratio) << c.colors.size();

    // Alpha is taken out of each colour as a fraction: 0x80 gives 128 / 255, 0x00 gives 0 and 0xFF
    // gives 1.
    const auto g = G::createGradientMatrix(10, 10, {0x80FF0000, 0x000000FF, kRed});
    EXPECT_EQ(g.alpha, (std::vector<double>{128 / 255.0, 0, 1}));
    // A quarter turn, the box one band tall (10 rows in bands of 4 → 2.5).
    const auto banded = G::createGradientMatrix(8, 10, {kRed, kBlue}, 4, 90);
    // The quarter turn moves the scales off the diagonal, leaving the first and fourth entries 0.
    // The last two are the centre of the box: 8 / 2 = 4 and 2.5 / 2 = 1.25.
    EXPECT_EQ(banded.matrix, platform::Matrix(0, 2.5 / 1638.4, -8 / 1638.4, 0, 4, 1.25));
}

TEST(PxGradient, SmoothBitmapRunsFromTheFirstColourToTheLast) {
    auto down = G::createGradientBitmapData(4, 10, {kRed, kBlue});
    ASSERT_EQ(down->width(), 4);
    ASSERT_EQ(down->height(), 10);
    // The end rows are not pure colours. The centre of the first of ten rows is 5 percent into the
    // run, where red is about 242, so the check uses a bound.
    EXPECT_GT(red(down->getPixel32(0, 0)), 235);
    EXPECT_GT(blue(down->getPixel32(0, 9)), 235);
    for (int y = 1; y < 10; ++y) {
        // A strict fall from each row to the next also catches two equal neighbours, which would
        // mean unwanted banding.
        EXPECT_LT(red(down->getPixel32(0, y)), red(down->getPixel32(0, y - 1))) << y;
        EXPECT_EQ(down->getPixel32(3, y), down->getPixel32(0, y)) << "rows are one colour";
    }
    // Rotation 180 runs the colours from right to left.
    auto back = G::createGradientBitmapData(10, 2, {kRed, kBlue}, 1, 180);
    EXPECT_GT(blue(back->getPixel32(0, 0)), 235);
    EXPECT_GT(red(back->getPixel32(9, 1)), 235);
    // Without interpolation the channels mix in linear light, which keeps
    // the middle of red to blue much brighter than a plain mix.
    auto plain = G::createGradientBitmapData(1, 11, {kRed, kBlue});
    auto linear = G::createGradientBitmapData(1, 11, {kRed, kBlue}, 1, 90, false);
    // Row 5 of 11 has five rows on either side, so it is the exact middle, where a plain mix holds
    // about half of each colour.
    EXPECT_NEAR(red(plain->getPixel32(0, 5)), 128, 16);
    // Half intensity in linear light is about 188 once encoded as sRGB, well above the 128 of a
    // plain mix.
    EXPECT_GT(red(linear->getPixel32(0, 5)), 170);
    EXPECT_GT(blue(linear->getPixel32(0, 5)), 170);
    // No side is ever 0.
    auto tiny = G::createGradientBitmapData(0, 0, {kRed, kBlue});
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_EQ(tiny->height(), 1);
}

TEST(PxGradient, BandsRepeatRowsAndTheLeftoverRowsTakeTheLastColour) {
    const uint32_t last = 0x8000FF00;
    // Ten rows in chunks of 3 make three whole bands, rows 0 to 8, and one row left over.
    auto b = G::createGradientBitmapData(6, 10, {kRed, kBlue, last}, 3);
    for (int band = 0; band < 3; ++band) {
        const uint32_t top = b->getPixel32(0, band * 3);
        EXPECT_EQ(b->getPixel32(5, band * 3 + 1), top) << band;
        EXPECT_EQ(b->getPixel32(2, band * 3 + 2), top) << band;
        // Band 0 has no row above it; reading there would ask for y = -1.
        if (band > 0) {
            EXPECT_NE(top, b->getPixel32(0, band * 3 - 1)) << band;
        }
    }
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b->getPixel32(x, 9), last) << "row 9 is 10 mod 3 left over";

    // A chunk taller than the bitmap leaves only the last colour; an empty
    // list leaves it clear.
    auto whole = G::createGradientBitmapData(2, 4, {kRed, kBlue}, 5);
    // 4 rows hold no whole band of 5, so every row counts as left over and takes the last colour.
    EXPECT_EQ(whole->getPixel32(1, 0), kBlue);
    EXPECT_EQ(G::createGradientBitmapData(2, 4, {}, 3)->getPixel32(0, 3), 0u);
    // A chunk size of 0 bands like 1 rather than dividing by zero.
    auto zero = G::createGradientBitmapData(2, 4, {kRed, kBlue}, 0);
    EXPECT_EQ(zero->getPixel32(0, 0), G::createGradientBitmapData(2, 4, {kRed, kBlue})->getPixel32(0, 0));
}

TEST(PxGradient, ArrayIsTheFirstColumnTopToBottom) {
    const auto column = G::createGradientArray(8, 4, {kRed, kBlue});
    auto bitmap = G::createGradientBitmapData(8, 4, {kRed, kBlue});
    ASSERT_EQ(column.size(), 4u);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(column[y], bitmap->getPixel32(0, y));
}

TEST(PxGradient, OverlayIsCutToTheTargetAndMergedWithIt) {
    const uint32_t bg = 0xFF203040;
    auto target = rt::make<platform::BitmapData>(50, 20, true, bg);
    const std::vector<uint32_t> colors{0x80FF0000, 0x800000FF};
    // The overlay asks for 100 by 30 at (10, 5), more than the 50 by 20 target can hold.
    auto same = G::overlayGradientOnBitmapData(target, 100, 30, colors, 10, 5);
    EXPECT_EQ(same.get(), target.get());
    // The reference is 50 by 20 because the gradient is cut to the target's size before it is
    // placed. The offset comes after that, so target pixel (49, 19) shows gradient pixel (39, 14),
    // and the last columns and rows fall outside.
    auto made = G::createGradientBitmapData(50, 20, colors);
    // These two pixels touch the paste corner from the left and from above, so an offset wrong by
    // one would change one of them.
    EXPECT_EQ(target->getPixel32(9, 5), bg);
    EXPECT_EQ(target->getPixel32(10, 4), bg);
    EXPECT_EQ(target->getPixel32(10, 5), platform::blendOver(made->getPixel32(0, 0), bg));
    EXPECT_EQ(target->getPixel32(49, 19), platform::blendOver(made->getPixel32(39, 14), bg));
    EXPECT_EQ(G::overlayGradientOnBitmapData(nullptr, 4, 4, colors), nullptr);
    // A negative size pastes nothing rather than asking for a huge bitmap.
    auto small = rt::make<platform::BitmapData>(4, 4, true, bg);
    G::overlayGradientOnBitmapData(small, -1, 4, colors);
    EXPECT_EQ(small->getPixel32(0, 0), bg);
}

// Gives each sprite test a freshly set up world and takes it down afterwards; the bitmap tests do
// without it.
class PxGradientSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }
    pixietest::SpriteWorld world_;
};

TEST_F(PxGradientSpriteTest, SpritesShowAndStampGradients) {
    auto sprite = G::createGradientPxSprite(6, 12, {kRed, kBlue}, 4);
    EXPECT_EQ(sprite->frameWidth, 6);
    EXPECT_EQ(sprite->frameHeight, 12);
    auto pixels = sprite->get_pixels();
    EXPECT_EQ(pixels->getPixel32(0, 0), G::createGradientBitmapData(6, 12, {kRed, kBlue}, 4)->getPixel32(0, 0));

    auto target = rt::make<PxSprite>();
    target->makeGraphic(10, 10, 0xFFFFFFFF, true);
    // Both stops are the same red, so only the covered area matters: x from 2 to the right edge
    // and rows 3 to 6. Row 7 is the first one below it.
    EXPECT_EQ(G::overlayGradientOnPxSprite(target, 20, 4, {kRed, kRed}, 2, 3).get(), target.get());
    auto out = target->get_pixels();
    EXPECT_EQ(out->getPixel32(1, 3), 0xFFFFFFFFu);
    EXPECT_EQ(out->getPixel32(2, 3), kRed);
    EXPECT_EQ(out->getPixel32(9, 6), kRed) << "10 wide, cut to the sprite, from x 2 on";
    EXPECT_EQ(out->getPixel32(2, 7), 0xFFFFFFFFu);
}

TEST(PxGradient, ReachableByName) {
    using rt::Dynamic;
    const Dynamic cls = Dynamic::fromClass(rt::findClass("pixie.util.PxGradient"));
    auto colors = rt::make<rt::Array>(std::vector<Dynamic>{Dynamic(static_cast<int>(kRed)), Dynamic(0x800000FF),
                                                           Dynamic(static_cast<int>(kBlue))});
    const Dynamic g = rt::callMethod(cls, "createGradientMatrix", std::vector<Dynamic>{Dynamic(4), Dynamic(10), Dynamic(colors)});
    EXPECT_EQ(rt::getProperty(g, "ratio").toString(), "[0,127,255]");
    EXPECT_DOUBLE_EQ(rt::getProperty(g, "alpha").asArray()->get(1).asFloat(), 128 / 255.0);
    // The matrix is centred on the box, so tx is half the width of 4.
    EXPECT_DOUBLE_EQ(rt::getProperty(rt::getProperty(g, "matrix"), "tx").asFloat(), 2);
    const Dynamic column = rt::callMethod(cls, "createGradientArray", std::vector<Dynamic>{Dynamic(1), Dynamic(3), Dynamic(colors)});
    ASSERT_TRUE(column.isArray());
    EXPECT_EQ(column.asArray()->length(), 3);
}

} // namespace

// A gradient one pixel wide and far taller than wide (a screen fade's
// column) still fills every row, first colour at the top.
TEST(PxGradient, ThinTallGradientsFillEveryRow) {
    for (uint32_t h : {1500u, 1840u, 4000u}) {
        auto b = G::createGradientBitmapData(1, h, {kRed, kBlue});
        int transparent = 0;
        // Adds 1 for every row with zero alpha, which is what a row the gradient did not reach
        // would hold.
        for (int y = 0; y < b->height(); ++y) transparent += (b->getPixel32(0, y) >> 24) == 0;
        EXPECT_EQ(transparent, 0) << h;
        EXPECT_GT(red(b->getPixel32(0, 0)), 235) << h;
        EXPECT_GT(blue(b->getPixel32(0, static_cast<int>(h) - 1)), 235) << h;
        // The middle row shows that the colours are stretched over the full height, not finished
        // early and then repeated.
        EXPECT_NEAR(red(b->getPixel32(0, static_cast<int>(h) / 2)), 128, 16) << h;
    }
}

} // namespace pxgradienttest
