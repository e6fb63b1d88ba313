// The sub-state background: its own one-pixel graphic holding the colour,
// stretched over the view of every visible camera (read back from a
// headless GL context where the picture is the behaviour).
#include "pixie/PixieGLTest.h"
#include "pixie/SpriteFixture.h"

#include "pixie/PxSubState.h"
#include "pixie/system/PxBGSprite.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include <string>
#include <vector>

namespace {

using BGSpriteTest = pixietest::SpriteFixture;

TEST_F(BGSpriteTest, EachBackgroundOwnsAOnePixelGraphicUnderItsOwnKey) {
    auto a = rt::make<PxBGSprite>();
    auto b = rt::make<PxBGSprite>();
    ASSERT_TRUE(a->graphic && b->graphic);
    EXPECT_NE(a->graphic->key, b->graphic->key);
    for (const auto& s : {a, b}) {
        EXPECT_EQ(s->graphic->key.rfind("bg_graphic_", 0), 0u) << s->graphic->key;
        EXPECT_EQ(s->graphic->bitmap->width(), 1);
        EXPECT_EQ(s->graphic->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(s->scrollFactor->x(), 0);
        EXPECT_EQ(s->scrollFactor->y(), 0);
    }
}

TEST_F(BGSpriteTest, ASubStateWritesItsColourIntoItsBackgroundAndReleasesIt) {
    auto sub = rt::make<PxSubState>(0x80112233);
    ASSERT_TRUE(sub->_bgSprite);
    rt::Ref<PxGraphic> graphic = sub->_bgSprite->graphic;
    EXPECT_EQ(graphic->bitmap->getPixel32(0, 0), 0x80112233u); // alpha included
    sub->set_bgColor(0xFF00FF00);
    EXPECT_EQ(graphic->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(sub->get_bgColor(), 0xFF00FF00u);

    // Closing the sub-state gives its graphic's use back, so the cache can
    // let it go.
    EXPECT_EQ(graphic->get_useCount(), 1);
    sub->destroy();
    EXPECT_FALSE(sub->_bgSprite);
    EXPECT_EQ(graphic->get_useCount(), 0);

    // The blit renderer paints cameras itself: no background sprite.
    PxG::renderTile = false;
    auto blit = rt::make<PxSubState>(0xFF000000);
    EXPECT_FALSE(blit->_bgSprite);
    EXPECT_EQ(blit->get_bgColor(), 0xFF000000u);
}

class BGSpriteRenderTest : public pixietest::StageGLTest<pixietest::SpriteWorld> {
protected:
    std::vector<uint32_t> frame(PxBasic& drawn) {
        return gameFrame(*stage, [&] { drawn.draw(); });
    }
};

TEST_F(BGSpriteRenderTest, TheBackgroundCoversEachVisibleCameraOnce) {
    camera(0, 0, 640, 360);
    auto hidden = camera(640, 0, 640, 360);
    hidden->visible = false;
    auto sub = rt::make<PxSubState>(0xFF00FF00);
    const auto px = frame(*sub);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 359}, {639, 359}, {320, 180}})
        EXPECT_EQ(at(px, x, y), 0xFF00FF00u) << x << "," << y;
    EXPECT_EQ(at(px, 700, 100), 0xFF000000u); // the hidden camera's place
    EXPECT_EQ(at(px, 320, 400), 0xFF000000u); // below the cameras
}

TEST_F(BGSpriteRenderTest, AZoomedOrScrolledCameraIsCoveredToo) {
    // Zoomed after it was made: its view no longer starts at 0.
    auto zoomed = camera(0, 0, 640, 720);
    zoomed->set_zoom(2);
    zoomed->scroll->set(500, 300); // the background ignores scroll
    auto wide = camera(640, 0, 640, 720);
    wide->set_zoom(0.5);
    auto sub = rt::make<PxSubState>(0xFFFF0000);
    const auto px = frame(*sub);
    for (auto [x, y] : {std::pair{1, 1}, {638, 1}, {1, 718}, {638, 718}, {641, 1}, {1278, 1}, {641, 718}, {1278, 718}})
        EXPECT_EQ(at(px, x, y), 0xFFFF0000u) << x << "," << y;
}

} // namespace
