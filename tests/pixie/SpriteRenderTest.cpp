// Sprites on screen, read back from a headless GL context: where the
// picture is the behaviour (transform order, tint, flips, clipping, alpha,
// the default image).
#include "pixie/SpriteStageTest.h"

#include <functional>
#include <string>
#include <vector>

namespace spriterendertest {

namespace {

using pixietest::near;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

class SpriteRenderTest : public pixietest::SpriteStageTest {};

// An atlas of 16 × 16 frames: "quad" has red, green, blue and white
// quarters (top-left, top-right, bottom-left, bottom-right), "bar" is a
// white frame with a red top row.
rt::Ref<PxFramesCollection> quadAtlas() {
    // The sheet holds both frames side by side, "quad" in columns 0..15 and "bar" in 16..31.
    auto sheet = rt::make<platform::BitmapData>(32, 16, true, 0);
    sheet->fillRect(platform::Rectangle(0, 0, 8, 8), kRed);
    sheet->fillRect(platform::Rectangle(8, 0, 8, 8), kGreen);
    sheet->fillRect(platform::Rectangle(0, 8, 8, 8), kBlue);
    sheet->fillRect(platform::Rectangle(8, 8, 8, 8), kWhite);
    sheet->fillRect(platform::Rectangle(16, 0, 16, 16), kWhite);
    // Painted after the white fill of the same frame; in the other order the white would cover the
    // red row.
    sheet->fillRect(platform::Rectangle(16, 0, 16, 1), kRed);
    auto graphic = PxG::bitmap->add(rt::Dynamic(sheet), false, "quads");
    auto atlas = rt::make<PxFramesCollection>(graphic.get(), PxFrameCollectionType::ATLAS());
    atlas->addAtlasFrame(PxRect::get(0, 0, 16, 16), PxPoint::get(16, 16), PxPoint::get(0, 0), "quad");
    atlas->addAtlasFrame(PxRect::get(16, 0, 16, 16), PxPoint::get(16, 16), PxPoint::get(0, 0), "bar");
    return atlas;
}

// No frame name is set, so the sprite shows "quad", the first frame added; (x, y) is its top-left
// corner while it is unscaled.
rt::Ref<PxSprite> quad(double x, double y, const rt::Ref<PxFramesCollection>& atlas) {
    auto s = rt::make<PxSprite>(x, y);
    s->set_frames(atlas);
    return s;
}

TEST_F(SpriteRenderTest, SpritesFromOneAtlasScaledTurnedTintedFlippedAndClipped) {
    // The sprites stand 100 pixels apart, so even the scaled one, 64 pixels wide, stays clear of
    // its neighbours and each probe below reads one sprite or the bare stage.
    auto atlas = quadAtlas();
    auto plain = quad(100, 100, atlas);
    auto scaled = quad(200, 100, atlas);
    scaled->scale->set(4, 4); // about its centre: covers 176..240 × 76..140
    auto turned = quad(300, 100, atlas);
    turned->set_angle(90);
    auto tinted = quad(400, 100, atlas);
    tinted->set_color(0x00FF00);
    auto flipped = quad(500, 100, atlas);
    flipped->set_flipX(true);
    auto clipped = quad(600, 100, atlas);
    clipped->set_clipRect(PxRect::get(0, 0, 8, 16));
    auto faded = quad(700, 100, atlas);
    faded->set_alpha(0.5);
    auto bar = quad(800, 100, atlas);
    bar->animation->set_frameName(std::string("bar"));
    bar->set_flipY(true);
    auto px = frame({plain, scaled, turned, tinted, flipped, clipped, faded, bar});
    save(px, "sprites.png");

    // A quarter is 8 pixels wide, so 104 and 112 lie well inside the left and right quarters, away
    // from the edges.
    EXPECT_EQ(at(px, 104, 104), kRed);
    EXPECT_EQ(at(px, 112, 104), kGreen);
    EXPECT_EQ(at(px, 104, 112), kBlue);
    EXPECT_EQ(at(px, 112, 112), kWhite);
    EXPECT_EQ(at(px, 99, 104), kBlack);

    // One pixel inside the corner at (176, 76). Scaled about its top-left corner instead, the
    // sprite would start at x = 200 and this probe would read black.
    EXPECT_EQ(at(px, 177, 77), kRed);
    EXPECT_EQ(at(px, 238, 138), kWhite);
    EXPECT_EQ(at(px, 175, 77), kBlack);

    // A quarter turn clockwise: the red quarter goes to the top right.
    EXPECT_EQ(at(px, 312, 104), kRed);
    EXPECT_EQ(at(px, 304, 104), kBlue);
    EXPECT_EQ(at(px, 312, 112), kGreen);

    // The tint multiplies each channel: white times green leaves green, red times green leaves
    // black.
    EXPECT_TRUE(near(at(px, 412, 112), kGreen));
    EXPECT_TRUE(near(at(px, 404, 104), kBlack));

    EXPECT_EQ(at(px, 504, 104), kGreen);
    EXPECT_EQ(at(px, 512, 104), kRed);

    EXPECT_EQ(at(px, 604, 104), kRed);
    EXPECT_EQ(at(px, 604, 112), kBlue);
    EXPECT_EQ(at(px, 612, 104), kBlack) << "clipped away";

    // Half of red over the black stage is 255 × 0.5 = 127.5, so the comparison has to allow for
    // rounding.
    EXPECT_TRUE(near(at(px, 704, 104), 0xFF800000));

    EXPECT_EQ(at(px, 808, 115), kRed) << "flipped vertically, the red row is at the bottom";
    EXPECT_EQ(at(px, 808, 100), kWhite);
}

TEST_F(SpriteRenderTest, ASpriteWithoutAGraphicShowsTheDefaultImage) {
    auto s = rt::make<PxSprite>(40, 30);
    auto px = frame({s});
    ASSERT_TRUE(s->graphic);
    const platform::BitmapData& logo = *s->graphic->bitmap;
    int compared = 0;
    for (int y = 0; y < logo.height(); y += 3)
        for (int x = 0; x < logo.width(); x += 3) {
            const uint32_t want = logo.getPixel32(x, y);
            // A pixel that is not fully opaque blends with the stage and would not read back as
            // its own colour.
            if (want >> 24 != 0xFF) continue;
            ASSERT_TRUE(near(at(px, 40 + x, 30 + y), want)) << x << ", " << y;
            ++compared;
        }
    // Guards against a pass in which no pixel was opaque and nothing was compared.
    EXPECT_GT(compared, 10);
}

} // namespace

} // namespace spriterendertest
