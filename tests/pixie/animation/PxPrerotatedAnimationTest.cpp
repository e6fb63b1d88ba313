// Sprites loaded as baked rotations: the frame chosen for an angle, the
// rotated sheet and its cache key, and how the pre-rotated clip travels
// with copies of the sprite.
#include "pixie/SpriteFixture.h"

#include "pixie/animation/PxPrerotatedAnimation.h"
#include "runtime/Error.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using pixietest::spriteWithFrames;

class PrerotatedTest : public pixietest::SpriteFixture {
protected:
    // A sprite of n frames put in pre-rotated mode with the given step.
    static rt::Ref<PxSprite> baked(int n, double step) {
        auto s = spriteWithFrames(n);
        s->bakedRotationAngle = step;
        s->animation->createPrerotated();
        return s;
    }
    // A w × h bitmap cached under key: left half red, right half blue.
    static void cacheBrush(const std::string& key, int w, int h) {
        auto bitmap = rt::make<platform::BitmapData>(w, h, true, 0);
        bitmap->fillRect(platform::Rectangle(0, 0, w / 2, h), 0xFFFF0000);
        bitmap->fillRect(platform::Rectangle(w / 2, 0, w - w / 2, h), 0xFF0000FF);
        PxG::bitmap->add(rt::Dynamic(bitmap), false, key);
    }
};

TEST_F(PrerotatedTest, AnglesSnapToTheNearestBakedRotation) {
    auto s = baked(16, 22.5);
    ASSERT_TRUE(s->animation->_prerotated);
    EXPECT_EQ(s->animation->_prerotated->rotations, 16);
    EXPECT_EQ(s->animation->_prerotated->name, "prerotated_animation");
    const struct {
        double angle;
        int frame;
    } cases[] = {
        {0, 0},   {11, 0},  {12, 1},  {348, 15}, {350, 0}, {-10, 0}, {-20, 15}, {725, 0},
        {725 + 90, 4}, {11.9, 0}, // fractions are cut before the division
        {-360, 0}, {-0.5, 0},  {359.9, 0},
        {std::numeric_limits<double>::infinity(), 10}, // some frame, and no endless reduction
    };
    for (const auto& c : cases) {
        s->set_angle(c.angle);
        EXPECT_EQ(s->animation->frameIndex, c.frame) << c.angle;
        EXPECT_EQ(s->frame.get(), s->frames->getByIndex(c.frame)) << c.angle;
    }
}

TEST_F(PrerotatedTest, TheSpritesFrameChangesOnlyWhenTheChoiceDoes) {
    auto s = baked(16, 22.5);
    int changes = 0;
    s->animation->callback = [&](std::optional<std::string>, int32_t, int32_t) { ++changes; };
    s->set_angle(3);
    s->set_angle(5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s->animation->_prerotated->angle, 5); // stored as given
    s->set_angle(400); // 40: frame 2
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s->animation->_prerotated->angle, 400);
    s->update(0.1); // the update re-applies the angle: same frame, no change
    EXPECT_EQ(changes, 1);
}

TEST_F(PrerotatedTest, NaNAnglesAndZeroRotationsAreErrors) {
    auto s = baked(16, 22.5);
    try {
        s->set_angle(std::nan(""));
        ADD_FAILURE() << "NaN accepted";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "angle must not be NaN");
    }
    auto clip = rt::make<PxPrerotatedAnimation>(nullptr, 800.0);
    EXPECT_EQ(clip->rotations, 0);
    EXPECT_THROW(clip->set_angle(10), rt::ModByZeroError);
}

TEST_F(PrerotatedTest, RotatedGraphicsBakeASheetCachedByKeyRotationsAndBuffer) {
    cacheBrush("brush", 10, 6);
    auto s = rt::make<PxSprite>();
    s->set_angle(90);
    s->loadRotatedGraphic(rt::Dynamic(std::string("brush")), 4);
    ASSERT_TRUE(PxG::bitmap->get("brush:4:false"));
    EXPECT_EQ(s->graphic.get(), PxG::bitmap->get("brush:4:false"));
    EXPECT_EQ(s->numFrames, 4); // a 2 × 2 grid of 10 × 10 cells
    EXPECT_EQ(s->frameWidth, 10);
    EXPECT_DOUBLE_EQ(s->bakedRotationAngle, 90);
    EXPECT_EQ(s->animation->frameIndex, 1); // the angle it already had
    // Cell 1 holds the brush turned a quarter clockwise: red on top.
    const auto& sheet = *s->graphic->bitmap;
    EXPECT_EQ(sheet.getPixel32(15, 3), 0xFFFF0000u);
    EXPECT_EQ(sheet.getPixel32(15, 7), 0xFF0000FFu);
    s->set_angle(180);
    EXPECT_EQ(s->animation->frameIndex, 2);

    // The same request shares the sheet; a buffered one has its own, with
    // cells half as large again and the hitbox of the brush centred.
    auto same = rt::make<PxSprite>();
    same->loadRotatedGraphic(rt::Dynamic(std::string("brush")), 4);
    EXPECT_EQ(same->graphic.get(), s->graphic.get());
    auto buffered = rt::make<PxSprite>();
    buffered->loadRotatedGraphic(rt::Dynamic(std::string("brush")), 4, -1, false, true);
    ASSERT_TRUE(PxG::bitmap->get("brush:4:true"));
    EXPECT_EQ(buffered->frameWidth, 15);
    EXPECT_EQ(buffered->get_width(), 10);
    EXPECT_EQ(buffered->get_height(), 6);
    EXPECT_DOUBLE_EQ(buffered->offset->x(), 2.5);
    EXPECT_DOUBLE_EQ(buffered->offset->y(), 4.5);

    // An unknown source leaves the sprite as it was.
    buffered->loadRotatedGraphic(rt::Dynamic(std::string("no such image")), 8);
    EXPECT_EQ(buffered->frameWidth, 15);
}

TEST_F(PrerotatedTest, AFrameOfAStripIsCutOutFirst) {
    // Three 4 × 4 squares: red, green, blue.
    auto strip = rt::make<platform::BitmapData>(12, 4, true, 0);
    strip->fillRect(platform::Rectangle(0, 0, 4, 4), 0xFFFF0000);
    strip->fillRect(platform::Rectangle(4, 0, 4, 4), 0xFF00FF00);
    strip->fillRect(platform::Rectangle(8, 0, 4, 4), 0xFF0000FF);
    PxG::bitmap->add(rt::Dynamic(strip), false, "strip");
    auto s = rt::make<PxSprite>();
    s->loadRotatedGraphic(rt::Dynamic(std::string("strip")), 1, 4); // 4 wraps to 1 of 3
    ASSERT_TRUE(PxG::bitmap->get("strip:1:1:false"));
    EXPECT_EQ(s->graphic->bitmap->getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(s->frameWidth, 4);
}

TEST_F(PrerotatedTest, AtlasFramesAreCachedUnderTheirParentAndName) {
    auto atlas = pixietest::makeAtlas({"a", "b"}, 8, 8, "sheet");
    auto s = rt::make<PxSprite>();
    s->loadRotatedFrame(rt::Ref<PxFrame>(atlas->getByIndex(1)), 8);
    PxGraphic* brush = PxG::bitmap->get("sheet:b");
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->bitmap->getPixel32(4, 4), pixietest::frameColor(1));
    EXPECT_TRUE(PxG::bitmap->get("sheet:b:8:false"));
    EXPECT_DOUBLE_EQ(s->bakedRotationAngle, 45);
    EXPECT_EQ(s->numFrames, 8); // two rows of four
}

TEST_F(PrerotatedTest, CopiesOfARotatedSpriteAreRotatedToo) {
    cacheBrush("brush", 8, 8);
    auto s = rt::make<PxSprite>();
    s->loadRotatedGraphic(rt::Dynamic(std::string("brush")), 8);
    auto copy = s->clone();
    ASSERT_TRUE(copy->animation->_prerotated);
    EXPECT_DOUBLE_EQ(copy->bakedRotationAngle, 45);
    copy->set_angle(90);
    EXPECT_EQ(copy->animation->frameIndex, 2);
    EXPECT_EQ(s->animation->frameIndex, 0); // the original keeps its own

    // New frames end pre-rotated mode.
    copy->set_frames(pixietest::makeAtlas({"x"}));
    EXPECT_FALSE(copy->animation->_prerotated);
    EXPECT_EQ(copy->bakedRotationAngle, 0);
}

} // namespace
