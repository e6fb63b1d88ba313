// Pixel-exact overlap of two sprites on screen.
#include "pixie/SpriteFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxCollision.h"

namespace {

class PixelOverlapTest : public pixietest::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        PxG::cameras->reset();
    }
    // A w × h sprite filled with the colour, its right column with another.
    static rt::Ref<PxSprite> block(double x, double y, uint32_t fill, uint32_t rightColumn, int w = 10, int h = 10) {
        auto bitmap = rt::make<platform::BitmapData>(w, h, true, fill);
        bitmap->fillRect(platform::Rectangle(w - 1, 0, 1, h), rightColumn);
        auto s = rt::make<PxSprite>(x, y);
        s->set_pixels(bitmap);
        return s;
    }
};

TEST_F(PixelOverlapTest, OpaquePixelsMustMeetInBothSprites) {
    const uint32_t solid = 0xFFFF0000, clear = 0x00000000, half = 0x80FF0000;
    auto left = block(0, 0, solid, solid);
    auto right = block(9, 0, solid, solid); // one column in common
    EXPECT_TRUE(PxG::pixelPerfectOverlap(left.get(), right.get()));

    auto hollow = block(0, 0, solid, clear); // that column is transparent
    EXPECT_FALSE(PxG::pixelPerfectOverlap(hollow.get(), right.get()));

    auto faint = block(9, 0, half, half);
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), faint.get())); // 255 by default
    EXPECT_TRUE(PxG::pixelPerfectOverlap(left.get(), faint.get(), 0x80));
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(left.get(), faint.get())); // 1 by default

    auto apart = block(9.5, 0, solid, solid); // half a pixel in common
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), apart.get()));
    auto far = block(100, 100, solid, solid);
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), far.get()));
    EXPECT_THROW(PxG::pixelPerfectOverlap(left.get(), nullptr), rt::Error);
}

TEST_F(PixelOverlapTest, TurnedSpritesAreTestedAsTheyAppear) {
    // A bar 20 × 2 across (0..20, 9..11); turned 45 degrees about its centre
    // it runs along the diagonal from about (3, 3) to (17, 17).
    auto bar = block(0, 9, 0xFFFFFFFF, 0xFFFFFFFF, 20, 2);
    auto onTheBar = block(2, 9, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2);
    EXPECT_TRUE(PxG::pixelPerfectOverlap(bar.get(), onTheBar.get()));
    bar->set_angle(45);
    // Still inside the turned bar's bounds, but off its pixels.
    EXPECT_FALSE(PxG::pixelPerfectOverlap(bar.get(), onTheBar.get()));
    auto onTheDiagonal = block(9, 9, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2);
    EXPECT_TRUE(PxG::pixelPerfectOverlap(bar.get(), onTheDiagonal.get()));
}

} // namespace
