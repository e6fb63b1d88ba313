/*
 * Checks angle and shake tweens by what they leave in a sprite, its angle or its offset. The angle
 * tests run on the plain fixture. The shake tests derive one that adds a seeded random source and
 * a sprite of known size and offset, so that random offsets can be held against fixed bounds. Its
 * SetUp has to call the base one, which installs the manager that the entry points add to.
 */
#include "../TweenFixture.h"

#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "pixie/tweens/misc/ShakeTween.h"
#include "pixie/util/PxAxes.h"

#include <cmath>

namespace tweentest {
namespace {

// Builds the runtime list of field names that cancelTweensOf takes.
rt::Ref<rt::Array> texts(std::initializer_list<const char*> values) {
    auto list = rt::make<rt::Array>();
    for (const char* v : values) list->push(rt::Dynamic(std::string(v)));
    return list;
}

TEST_F(TweenTest, AngleTweensWriteTheRemainderOfOneTurnIntoTheSprite) {
    auto sprite = rt::make<TweenTarget>();
    auto t = PxTween::angle(sprite.get(), 0, 720, 2.0);
    manager->update(1.5);
    // Three quarters of 720 is 540; the tween keeps that full value, and the sprite gets what is
    // left after one turn, 540 - 360 = 180.
    EXPECT_DOUBLE_EQ(t->angle, 540);
    EXPECT_DOUBLE_EQ(sprite->angle, 180);

    // The remainder keeps the angle's sign: -30 stays -30, -400 gives -40.
    auto negative = rt::make<TweenTarget>();
    PxTween::angle(negative.get(), -30, -400, 1.0);
    EXPECT_DOUBLE_EQ(negative->angle, -30); // written when the tween is made
    manager->update(1.0);
    EXPECT_DOUBLE_EQ(negative->angle, -40);

    // Without a sprite only the tween's own angle moves.
    auto alone = PxTween::angle(nullptr, 10, 20, 1.0);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(alone->angle, 15);
}

TEST_F(TweenTest, AngleAndShakeTweensAnswerForTheirOwnField) {
    PxG::staticInit();
    auto sprite = rt::make<TweenTarget>();
    auto other = rt::make<TweenTarget>();
    auto turn = PxTween::angle(sprite.get(), 0, 90, 1.0);
    auto shake = PxTween::shake(sprite.get());
    const rt::Dynamic s(sprite), o(other);
    // An empty field asks about the object alone; a named one must also be the field that the
    // tween drives.
    struct Case {
        PxTween* tween;
        rt::Dynamic object;
        std::optional<std::string> field;
        bool expected;
    } cases[] = {
        {turn.get(), s, std::nullopt, true}, {turn.get(), s, "angle", true},  {turn.get(), s, "shake", false},
        {turn.get(), o, std::nullopt, false}, {shake.get(), s, std::nullopt, true}, {shake.get(), s, "shake", true},
        {shake.get(), s, "angle", false},    {shake.get(), o, "shake", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tween->isTweenOf(c.object, c.field), c.expected) << c.field.value_or("-");

    // Both tweens aim at the same sprite, so only the field name decides which one goes.
    manager->cancelTweensOf(s, texts({"shake"}));
    EXPECT_EQ(manager->count(), 1);
    EXPECT_TRUE(listed(turn.get()));
}

class ShakeTweenTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        PxG::staticInit();
        // A fixed seed repeats the same offsets on every run, so the checks that something moved
        // cannot pass once and fail the next time.
        PxG::random->set_initialSeed(7);
        sprite = rt::make<TweenTarget>();
        sprite->set_width(200);
        sprite->set_height(100);
        // A start other than 0 tells an offset that was put back from one that was merely zeroed.
        sprite->offset->set(3, 4);
    }
    rt::Ref<TweenTarget> sprite;
};

TEST_F(ShakeTweenTest, OffsetsStayWithinTheirShareOfTheSizeAndComeBackWhenAOneShotEnds) {
    PxTween::shake(sprite.get(), 0.05, 1.0);
    double maxX = 0, maxY = 0;
    // Seven steps of 0.125 reach 0.875, just short of the end; the eighth lands exactly on 1.0.
    for (int i = 0; i < 7; ++i) {
        manager->update(0.125);
        const double dx = sprite->offset->x() - 3, dy = sprite->offset->y() - 4;
        // The bounds are the intensity times the size: 0.05 * 200 = 10 across and 0.05 * 100 = 5
        // down.
        EXPECT_LE(std::fabs(dx), 10);
        EXPECT_LE(std::fabs(dy), 5);
        // A single random offset may lie close to 0, so the largest of the seven is what has to
        // show movement.
        maxX = std::fmax(maxX, std::fabs(dx));
        maxY = std::fmax(maxY, std::fabs(dy));
    }
    EXPECT_GT(maxX, 0); // it did shake
    EXPECT_GT(maxY, 0);
    manager->update(0.125); // completes: destroyed by the manager
    EXPECT_EQ(manager->count(), 0);
    EXPECT_EQ(sprite->offset->x(), 3);
    EXPECT_EQ(sprite->offset->y(), 4);
}

TEST_F(ShakeTweenTest, OneAxisShakesAloneAndADelayAlreadyShakes) {
    PxTween::shake(sprite.get(), 0.05, 1.0, PxAxes::Y, rt::newAnon({{"startDelay", rt::Dynamic(1.0)}}));
    manager->update(0.5); // still in the delay
    EXPECT_EQ(sprite->offset->x(), 3);
    EXPECT_NE(sprite->offset->y(), 4);

    // Axes that name no axis shake nothing.
    auto still = rt::make<TweenTarget>();
    // With this width, a shake across could reach 0.5 * 50 = 25, so an offset of 0 is not down to
    // the size.
    still->set_width(50);
    PxTween::shake(still.get(), 0.5, 1.0, 0x100);
    manager->update(0.1);
    EXPECT_EQ(still->offset->x(), 0);
    EXPECT_EQ(still->offset->y(), 0);
}

TEST_F(ShakeTweenTest, APersistentShakeKeepsItsLastOffsetUntilCancelled) {
    auto t = PxTween::shake(sprite.get(), 0.05, 0.5, PxAxes::XY, rt::newAnon({{"type", rt::Dynamic(PxTween::PERSIST)}}));
    manager->update(0.5);
    // Completing a persistent shake does not put the offset back. The tween still remembers the
    // start of 3 and 4, and cancel restores it.
    const double lastX = sprite->offset->x();
    EXPECT_NE(lastX, 3);
    manager->update(0.5); // finished and inactive: nothing moves
    EXPECT_EQ(sprite->offset->x(), lastX);
    t->cancel();
    EXPECT_EQ(sprite->offset->x(), 3);
    EXPECT_EQ(sprite->offset->y(), 4);
    t->cancel(); // harmless after the end
}

} // namespace
} // namespace tweentest
