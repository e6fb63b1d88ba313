// Trails and effect sprites on screen, read back from a headless GL context.
#include "pixie/SpriteStageTest.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/addons/effects/PxTrailArea.h"
#include "pixie/addons/effects/chainable/PxEffectSprite.h"
#include "pixie/addons/effects/chainable/PxWaveEffect.h"

namespace {

using pixietest::near;

class EffectsRenderTest : public pixietest::SpriteStageTest {
protected:
    // Opaque white on the black stage makes the grey level read back a direct measure of the
    // alpha: 0x80 is about one half.
    static rt::Ref<PxSprite> white(double x, double y, int w = 8, int h = 8) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(w, h, 0xFFFFFFFF, true);
        return s;
    }
};

TEST_F(EffectsRenderTest, TrailCopiesShowTheirAlphasAtTheRecordedPlaces) {
    auto target = white(100, 100);
    // One position is recorded per update here, and each older copy loses 0.25 of alpha: 0.5, then
    // 0.25. Only the trail is passed to the frame, so the picture at x = 200 is a copy and not the
    // target itself.
    auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 3, 1, 0.5, 0.25);
    trail->update(0);
    target->set_x(200);
    trail->update(0);
    auto px = frame({trail});
    EXPECT_TRUE(near(at(px, 204, 104), 0xFF808080, 2)) << "newest copy, alpha 0.5";
    EXPECT_TRUE(near(at(px, 104, 104), 0xFF404040, 2)) << "older copy, alpha 0.25";
    EXPECT_EQ(at(px, 304, 104), kStageColor);
}

TEST_F(EffectsRenderTest, EffectSpriteIsDrawnShiftedByTheWaveOffset) {
    auto target = white(0, 0, 20, 4);
    auto wave = rt::make<PxWaveEffect>(PxWaveMode::ALL, 10);
    // The target stays at (0, 0); the result is drawn at the effect sprite's own position.
    auto sprite = rt::make<PxEffectSprite>(target, rt::make<rt::Array>(rt::Array{rt::Dynamic(wave)}));
    sprite->setPosition(300, 200);
    auto px = frame({sprite});
    // Row 0 is not moved: it covers 300..319 on screen, as the target would.
    EXPECT_EQ(at(px, 299, 200), kStageColor);
    EXPECT_EQ(at(px, 300, 200), 0xFFFFFFFF);
    EXPECT_EQ(at(px, 319, 200), 0xFFFFFFFF);
    EXPECT_EQ(at(px, 320, 200), kStageColor);
    // Row 3 is shifted by 10 sin(0.6) = 5.6, cut to 5.
    EXPECT_EQ(at(px, 304, 203), kStageColor);
    EXPECT_EQ(at(px, 305, 203), 0xFFFFFFFF);
}

TEST_F(EffectsRenderTest, TrailAreaShowsItsFadedStamps) {
    auto area = rt::make<PxTrailArea>(400, 300, 100, 50, 0.5, 1);
    auto brush = white(410, 310);
    area->add(brush.get());
    // Drawn for its effect on the area, which stamps the brush at its first place; the pixels are
    // not needed.
    frame({area});
    brush->set_x(450);
    auto px = frame({area});
    // The second draw fades the old stamp, 255 × 0.5 = 127 or 0x7F, and only then stamps the brush
    // at x = 450, which is why the new stamp is still full white.
    EXPECT_TRUE(near(at(px, 414, 314), 0xFF7F7F7F, 2)) << "faded once by half";
    EXPECT_EQ(at(px, 454, 314), 0xFFFFFFFF);
}

} // namespace
