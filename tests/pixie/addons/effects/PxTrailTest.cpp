/*
 * Checks how a trail turns the past states of a target sprite into a row of fading copies. A due
 * `update` puts the target's state at the front of the record lists, drops what exceeds the
 * trail's length, and places the copies from those records, newest first. The tests drive `update`
 * by hand, and records depend on the number of calls rather than on elapsed time, which is why 0
 * is often passed. Whatever is set on the target must therefore be set before the update meant to
 * record it.
 */
#include "pixie/addons/effects/PxTrail.h"

#include "pixie/SpriteFixture.h"
#include "pixie/animation/PxAnimation.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pixietest::spriteWithFrames;

class PxTrailTest : public pixietest::SpriteFixture {
protected:
    // The copies that are shown (exist), by index.
    static std::vector<int> shown(PxTrail& trail) {
        std::vector<int> out;
        // Hidden copies still count in the length, so the result holds real indices in rising
        // order and a test can compare it with {0} to learn which copy shows, not just how many.
        for (int i = 0; i < trail.get_length(); ++i)
            if (trail.member(i)->exists) out.push_back(i);
        return out;
    }
};

TEST_F(PxTrailTest, RecordsEveryDelayUpdatesAndShowsOneMoreCopyPerRecord) {
    struct Case {
        int delay;
        std::vector<int> recordsAfter; // records held after updates 1..7
    };
    // With delay 3, records fall on updates 3 and 6. Delays 1 and 0 give the same result, one
    // record on each update, until the count stops at 4, the trail's length.
    const std::vector<Case> cases = {
        {3, {0, 0, 1, 1, 1, 2, 2}},
        {1, {1, 2, 3, 4, 4, 4, 4}},
        {0, {1, 2, 3, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        auto target = spriteWithFrames(1);
        auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 4, c.delay, 0.4, 0.05);
        EXPECT_TRUE(shown(*trail).empty()) << "made with every copy hidden";
        for (size_t u = 0; u < c.recordsAfter.size(); ++u) {
            trail->update(1.0 / 60);
            EXPECT_EQ(int(trail->_recentPositions.size()), c.recordsAfter[u]) << "delay " << c.delay << " update " << u + 1;
            EXPECT_EQ(int(shown(*trail).size()), c.recordsAfter[u]);
        }
    }
}

TEST_F(PxTrailTest, CopiesFollowTheRecordsNewestFirstAtThePositionMinusTheOffset) {
    auto target = spriteWithFrames(1);
    target->offset->set(3, 4);
    target->setPosition(100, 50);
    auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 3, 1, 0.4, 0.05);
    // No time passes here, yet with delay 1 the call records: the delay counts updates, not
    // seconds.
    trail->update(0);
    ASSERT_EQ(shown(*trail), std::vector<int>{0});
    // 100 - 3 and 50 - 4: the target's offset is taken off the recorded position.
    EXPECT_EQ(trail->member(0)->x, 97);
    EXPECT_EQ(trail->member(0)->y, 46);

    // With 100 already recorded, the three slots end up holding 400, 300 and 200; less the offset
    // of 3, the copies stand at 397, 297 and 197.
    for (double x : {200.0, 300.0, 400.0}) {
        target->set_x(x);
        trail->update(0);
    }
    // Three copies of the four latest positions: the oldest was dropped and
    // its point reused.
    EXPECT_EQ(trail->_recentPositions.size(), 3u);
    EXPECT_EQ(trail->member(0)->x, 397);
    EXPECT_EQ(trail->member(1)->x, 297);
    EXPECT_EQ(trail->member(2)->x, 197);

    trail->resetTrail();
    EXPECT_TRUE(shown(*trail).empty());
    EXPECT_TRUE(trail->_recentPositions.empty());
    // A reset trail records again on its next due update, filling from copy 0 as a new one does.
    trail->update(0);
    EXPECT_EQ(shown(*trail), std::vector<int>{0});
}

TEST_F(PxTrailTest, CopyAlphasStepDownByRepeatedSubtraction) {
    auto target = spriteWithFrames(1);
    auto defaults = rt::make<PxTrail>(target);
    ASSERT_EQ(defaults->get_length(), 10);
    // Copy i should have 0.4 - 0.05 i, so copy 7 has about 0.05. The loop stops there because the
    // eighth subtraction is where rounding decides between alive and killed.
    double expected = 0.4;
    for (int i = 0; i < 8; ++i, expected -= 0.05) EXPECT_NEAR(defaults->member(i)->alpha, expected, 1e-12) << i;
    // The ninth is a rounding remainder above 0: it stays alive, barely seen.
    PxSprite* tiny = defaults->member(8);
    EXPECT_GT(tiny->alpha, 0);
    EXPECT_LT(tiny->alpha, 1e-15);
    EXPECT_TRUE(tiny->alive);
    // The tenth reaches 0 and is killed.
    PxSprite* gone = defaults->member(9);
    EXPECT_EQ(gone->alpha, 0);
    EXPECT_FALSE(gone->alive);
    EXPECT_FALSE(gone->exists);

    auto game = rt::make<PxTrail>(target, rt::Dynamic(), 4, 24, 0.3, 0.069);
    // Each value is 0.069 below the one before: 0.3, 0.231, 0.162, 0.093. None reaches 0, so all
    // four copies stay usable.
    const double gameAlphas[] = {0.3, 0.231, 0.162, 0.093};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(game->member(i)->alpha, gameAlphas[i], 1e-12) << i;

    // Every copy is inactive and not solid.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(game->member(i)->active);
        EXPECT_FALSE(game->member(i)->get_solid());
    }

    // Longer once the alpha has run out: the new copies die at once.
    defaults->increaseLength(2);
    EXPECT_EQ(defaults->_trailLength, 12);
    EXPECT_FALSE(defaults->member(10)->alive);
    EXPECT_FALSE(defaults->member(11)->alive);
    // Adding nothing must leave the length as it was.
    defaults->increaseLength(0);
    EXPECT_EQ(defaults->_trailLength, 12);
}

TEST_F(PxTrailTest, AKilledCopyIsPlacedAgainButStaysTransparent) {
    auto target = spriteWithFrames(1);
    // The start alpha 0.1 less the step 0.1 is exactly 0 for copy 1, so it is killed while the
    // trail is being made.
    auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 2, 1, 0.1, 0.1);
    ASSERT_FALSE(trail->member(1)->alive);
    // Two records are needed before copy 1 has one to show; placing it sets `exists` again but
    // does not give it any alpha.
    trail->update(0);
    trail->update(0);
    EXPECT_TRUE(trail->member(1)->exists);
    EXPECT_EQ(trail->member(1)->alpha, 0);
}

TEST_F(PxTrailTest, AnglesScalesAndFramesFollowTheirFlags) {
    auto target = spriteWithFrames(4);
    target->origin->set(2, 3);
    auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 2, 1);
    // The origin of the target at the trail's making stays the copies'.
    target->origin->set(7, 7);
    // These values differ from a fresh sprite's, so a copy that matches them can only have got
    // them from the record.
    target->set_angle(30);
    target->scale->set(2, 3);
    target->animation->set_frameIndex(2);
    target->set_flipX(true);
    trail->update(0);
    PxSprite* copy = trail->member(0);
    EXPECT_EQ(copy->angle, 30);
    EXPECT_EQ(copy->origin->x(), 2);
    EXPECT_EQ(copy->origin->y(), 3);
    EXPECT_EQ(copy->scale->x(), 2);
    EXPECT_EQ(copy->scale->y(), 3);
    EXPECT_EQ(copy->animation->frameIndex, 2);
    EXPECT_TRUE(copy->flipX);

    // Angle (and origin) off; scale stays on by default.
    trail->changeValuesEnabled(false);
    EXPECT_FALSE(trail->rotationsEnabled);
    EXPECT_TRUE(trail->scalesEnabled);
    EXPECT_TRUE(trail->framesEnabled) << "not touched";
    target->set_angle(90);
    target->scale->set(4, 4);
    // The new record goes to copy 0, so its scale becomes 4 while its angle stays 30 instead of
    // turning to 90.
    trail->update(0);
    EXPECT_EQ(trail->member(0)->angle, 30) << "the copy keeps its last angle";
    EXPECT_EQ(trail->member(0)->scale->x(), 4);

    // A trail with its own image never copies frames or flips.
    auto image = rt::make<platform::BitmapData>(4, 4, true, 0xFFFFFFFF);
    // The target is still flipped from above, so an unflipped copy shows that the flip was left
    // out, and a frame width of 4 shows that the copy wears the given image.
    auto own = rt::make<PxTrail>(target, rt::Dynamic(image), 2, 1);
    own->update(0);
    EXPECT_TRUE(own->_recentFrames.empty());
    EXPECT_FALSE(own->member(0)->flipX);
    EXPECT_EQ(own->member(0)->frameWidth, 4);
}

TEST_F(PxTrailTest, CopiesShowRecordedAnimationsWithoutDrivingTheTargets) {
    auto target = spriteWithFrames(4);
    target->animation->add("a", pixietest::ints({0, 1}), 10, true);
    target->animation->add("b", pixietest::ints({2, 3}), 10, true);
    // Length 2 with delay 1: after the third update copy 0 holds the latest "a" and copy 1 has
    // moved on from the first "a" to "b".
    auto trail = rt::make<PxTrail>(target, rt::Dynamic(), 2, 1);
    target->animation->play("a");
    trail->update(0);
    target->animation->play("b");
    trail->update(0);
    target->animation->play("a");
    // Copy 1 now goes from the target's "a" to its "b", while the target
    // plays "a": the target's clip must keep running.
    trail->update(0);
    PxAnimation* playing = target->animation->_curAnim.get();
    ASSERT_EQ(playing->name, "a");
    EXPECT_FALSE(playing->paused);
    EXPECT_FALSE(playing->finished);
    EXPECT_EQ(trail->member(0)->animation->_curAnim->name, "a");
    EXPECT_EQ(trail->member(1)->animation->_curAnim->name, "b");
    // Frame 2 is the first frame of "b", whose frames are 2 and 3; no time passes in this test, so
    // no clip advances.
    EXPECT_EQ(trail->member(1)->animation->frameIndex, 2);
}

TEST_F(PxTrailTest, DestroyLetsGoOfTheTargetAndRecordsAndIsMadeByName) {
    auto target = spriteWithFrames(1);
    const rt::ClassInfo* cls = rt::findClass("pixie.addons.effects.PxTrail");
    ASSERT_NE(cls, nullptr);
    // Arguments are matched by position: target, no graphic, length 3. Those left out take the
    // constructor's defaults, here delay 3 and alpha 0.4.
    rt::Dynamic args[] = {rt::Dynamic(target), rt::Dynamic(), rt::Dynamic(3)};
    rt::Ref<rt::Object> made = cls->create(args);
    auto* trail = dynamic_cast<PxTrail*>(made.get());
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->_trailLength, 3);
    EXPECT_EQ(trail->delay, 3);
    EXPECT_NEAR(trail->member(0)->alpha, 0.4, 1e-12);

    auto list = rt::make<rt::Array>();
    // Each value goes in at the front and the list is cut to the length of 3, so 1, 2, 3, 4 leaves
    // 4, 3, 2.
    for (int v : {1, 2, 3, 4}) trail->cacheValue(list, rt::Dynamic(v));
    ASSERT_EQ(list->length(), 3);
    EXPECT_EQ(list->get(0).asInt(), 4);
    EXPECT_EQ(list->get(2).asInt(), 2);

    // Three updates at delay 3 make exactly one record. Three more follow the target's destruction
    // and would make a second if it were still followed.
    trail->update(0);
    trail->update(0);
    trail->update(0);
    // A destroyed target is simply no longer followed.
    target->destroy();
    trail->update(0);
    trail->update(0);
    trail->update(0);
    EXPECT_EQ(trail->_recentPositions.size(), 1u);
    trail->destroy();
    EXPECT_EQ(trail->target, nullptr);
    EXPECT_TRUE(trail->_recentPositions.empty());
    EXPECT_EQ(trail->_spriteOrigin, nullptr);
    EXPECT_EQ(trail->group, nullptr);
}

} // namespace
