#include "../TweenFixture.h"

#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/misc/ColorTween.h"

namespace tweentest {
namespace {

TEST_F(TweenTest, ColoursMoveByChannelAndReachTheSpriteThroughItsSetters) {
    auto sprite = rt::make<TweenTarget>();
    auto t = PxTween::color(sprite.get(), 1.0, 0xFF10FF00, 0x0010FF00);
    manager->update(0.5);
    EXPECT_EQ(t->color, 0x7F10FF00u); // alpha 127: truncated, not rounded
    EXPECT_EQ(sprite->color, 0x7F10FF00u); // the sprite tints by its red, green and blue
    EXPECT_DOUBLE_EQ(sprite->alpha, 127 / 255.0);
    EXPECT_EQ(sprite->alphaWrites, 1);

    auto channels = PxTween::color(sprite.get(), 1.0, 0xFF000000, 0xFFFF8040);
    manager->update(0.25);
    EXPECT_EQ(channels->color, 0xFF3F2010u);
}

TEST_F(TweenTest, ColourChannelsClampWhenAnEaseOvershoots) {
    rt::Dynamic options = rt::newAnon({{"ease", ease(&PxEase::backOut)}});
    // No sprite: the colour is computed and nothing is written.
    auto up = PxTween::color(nullptr, 1.0, 0xFF000000, 0xFFFFFFFF, options.asAnon()->copy());
    auto down = PxTween::color(nullptr, 1.0, 0xFFFFFFFF, 0xFF000000, options.asAnon()->copy());
    manager->update(0.6); // backOut is past 1 here
    EXPECT_EQ(up->color, 0xFFFFFFFFu);
    EXPECT_EQ(down->color, 0xFF000000u);
}

} // namespace
} // namespace tweentest
