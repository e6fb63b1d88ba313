#include "../TweenFixture.h"

#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/misc/VarTween.h"

namespace tweentest {
namespace {

TEST_F(TweenTest, FieldsAndDottedPathsAreWrittenThroughTheirSetters) {
    auto target = rt::make<TweenTarget>();
    target->x = 10;
    target->scale->set_x(1);
    auto t = PxTween::tween(rt::Dynamic(target),
                            rt::newAnon({{"x", rt::Dynamic(30)}, {"scale.x", rt::Dynamic(3)}, {"alpha", rt::Dynamic(0)}}),
                            2.0);
    EXPECT_EQ(manager->count(), 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->x, 15);
    EXPECT_DOUBLE_EQ(target->scale->x(), 1.5);
    EXPECT_DOUBLE_EQ(target->alpha, 0.75);
    EXPECT_EQ(target->alphaWrites, 1);
    manager->update(1.5);
    EXPECT_EQ(target->x, 30);
    EXPECT_EQ(target->scale->x(), 3);
    EXPECT_EQ(target->alpha, 0);

    // Anonymous records work alike, and a null target aims at 0.
    rt::Dynamic record = rt::newAnon({{"a", rt::Dynamic(4)}, {"b", rt::Dynamic(true)}});
    PxTween::tween(record, rt::newAnon({{"a", rt::Dynamic()}, {"b", rt::Dynamic(3)}}), 1.0);
    manager->update(0.5);
    EXPECT_EQ(record.field("a"), rt::Dynamic(2.0));
    EXPECT_EQ(record.field("b"), rt::Dynamic(2.0)); // a Boolean counts as 0 or 1
}

// Each field keeps the member it found for its object's class: a script
// that points a field at another name or another kind of object must still
// reach the right member.
TEST_F(TweenTest, AFieldRetargetedByNameWritesItsNewMember) {
    auto target = rt::make<TweenTarget>();
    auto t = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(40)}}), 2.0);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->x, 10);
    rt::Dynamic info(t->_propertyInfos->items.at(0));
    EXPECT_EQ(rt::getField(info, "field"), rt::Dynamic("x"));

    auto other = rt::make<PxSprite>(); // another class: the member is looked up again
    ASSERT_TRUE(rt::setField(info, "object", rt::Dynamic(other)));
    ASSERT_TRUE(rt::setField(info, "field", rt::Dynamic("alpha")));
    EXPECT_EQ(rt::getField(info, "field"), rt::Dynamic("alpha"));
    EXPECT_TRUE(t->isTweenOf(rt::Dynamic(other), std::string("alpha")));
    rt::setField(info, "startValue", rt::Dynamic(1));
    rt::setField(info, "range", rt::Dynamic(-1));
    manager->update(0.5); // halfway
    EXPECT_DOUBLE_EQ(other->alpha, 0.5);
    EXPECT_DOUBLE_EQ(target->x, 10);

    ASSERT_TRUE(rt::setField(info, "object", rt::Dynamic(target)));
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->alpha, 0.25);
    EXPECT_EQ(target->alphaWrites, 1);
}

// A running field keeps its writer and numbers ready between frames: a
// script's write of one number alone must still reach the next frame.
TEST_F(TweenTest, AScriptWriteOfOneNumberMidFlightTakesEffectAtTheNextFrame) {
    struct Case {
        const char* name;
        rt::Dynamic value;
        double expected; // halfway through: start + range / 2
    };
    const Case cases[] = {
        {"startValue", rt::Dynamic(50), 100},
        {"range", rt::Dynamic(20), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = rt::make<TweenTarget>();
        auto t = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 2.0);
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(target->x, 25);
        ASSERT_TRUE(rt::setProperty(rt::Dynamic(t->_propertyInfos->items.at(0)), c.name, c.value));
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(target->x, c.expected);
        t->cancel();
    }
}

// A running tween writes from copies of its records' writers: a list given
// by name mid-flight takes over at the next frame, also one longer than the
// tween keeps copies for.
TEST_F(TweenTest, AFieldListReplacedByNameMidFlightTakesOverAtTheNextFrame) {
    for (size_t fields : {1, 3}) {
        SCOPED_TRACE(fields);
        auto target = rt::make<TweenTarget>();
        auto other = rt::make<PxSprite>();
        auto list = rt::make<rt::Array>();
        for (const char* name : {"y", "x", "angle"}) {
            if (list->items.size() == fields) break;
            auto record = rt::make<VarTweenField>(rt::Dynamic(other), name, 40);
            record->setStartValue(rt::Dynamic(0));
            list->items.emplace_back(record);
        }
        auto t = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 2.0);
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(target->x, 25);
        // No record is written from here on: only the list changes.
        ASSERT_TRUE(rt::setField(rt::Dynamic(t), "_propertyInfos", rt::Dynamic(list)));
        manager->update(0.5); // halfway: 0 + 40 / 2
        EXPECT_DOUBLE_EQ(target->x, 25);
        EXPECT_DOUBLE_EQ(other->y, 20);
        EXPECT_DOUBLE_EQ(other->angle, fields == 3 ? 20 : 0);
        t->cancel();
    }
}

// A tween reads its start values into its own records without telling the
// others; a record another tween also writes from must still be seen
// there at once.
TEST_F(TweenTest, StartValuesReadIntoASharedRecordReachTheOtherTween) {
    auto target = rt::make<TweenTarget>();
    auto first = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 2.0);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->x, 25);

    // The second tween's list: a field of its own, then the first's record.
    auto second = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"y", rt::Dynamic(10)}}), 2.0);
    auto list = rt::make<rt::Array>();
    list->items.emplace_back(second->_propertyInfos->items.at(0));
    list->items.emplace_back(first->_propertyInfos->items.at(0));
    ASSERT_TRUE(rt::setField(rt::Dynamic(second), "_propertyInfos", rt::Dynamic(list)));
    // The first writes x = 50; the second's start read then takes x's start
    // from there, with 100 - 50 to go as the record now holds it.
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->x, 50 + 50 * 0.25);
    EXPECT_DOUBLE_EQ(target->y, 2.5);
    second->cancel();
    manager->update(0.5); // the first, three quarters in, from the new start
    EXPECT_DOUBLE_EQ(target->x, 50 + 50 * 0.75);
}

// What a tween keeps for its frames holds its targets; cancelled, between
// frames or by a callback or setter during its update, it lets them go,
// and a frame it is cancelled in still writes the fields after the one
// whose setter cancelled it, as it always did.
TEST_F(TweenTest, ACancelledTweenLetsItsTargetsGo) {
    enum class When { BetweenFrames, InOnUpdate, InASetter };
    for (When when : {When::BetweenFrames, When::InOnUpdate, When::InASetter}) {
        SCOPED_TRACE(static_cast<int>(when));
        auto target = rt::make<TweenTarget>();
        auto second = rt::make<TweenTarget>();
        const int32_t targetHolds = target->refCount();
        const int32_t secondHolds = second->refCount();
        rt::Ref<VarTween> t;
        int frames = 0;
        rt::Dynamic options = rt::newAnon({});
        if (when == When::InOnUpdate)
            options = rt::newAnon({{"onUpdate", rt::toDynamic(PxTween::TweenCallback([&](PxTween* tween) {
                                       if (++frames == 2) tween->cancel();
                                   }))}});
        if (when == When::InASetter)
            target->onAlphaWrite = [&] {
                if (++frames == 2) t->cancel();
            };
        t = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"alpha", rt::Dynamic(0)}}), 2.0, options);
        // A second record on another object, after alpha in the list.
        auto list = rt::make<rt::Array>();
        list->items.emplace_back(t->_propertyInfos->items.at(0));
        auto record = rt::make<VarTweenField>(rt::Dynamic(second), "x", 40);
        record->setStartValue(rt::Dynamic(0));
        list->items.emplace_back(record);
        record = nullptr;
        ASSERT_TRUE(rt::setField(rt::Dynamic(t), "_propertyInfos", rt::Dynamic(list)));
        list = nullptr;

        manager->update(0.5);
        manager->update(0.5);
        if (when == When::BetweenFrames) t->cancel();
        EXPECT_FALSE(listed(t.get()));
        // Cancelled in onUpdate, before the writes: the fields stay.
        EXPECT_DOUBLE_EQ(second->x, when == When::InOnUpdate ? 10 : 20);
        EXPECT_EQ(target->refCount(), targetHolds);
        EXPECT_EQ(second->refCount(), secondHolds);
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(second->x, when == When::InOnUpdate ? 10 : 20);
        target->onAlphaWrite = nullptr;
    }
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    auto target = rt::make<TweenTarget>();
    PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 1.0,
                   rt::newAnon({{"startDelay", rt::Dynamic(0.5)}}));
    manager->update(0.25);
    target->x = 50; // game code moves it during the delay
    manager->update(0.5); // this update ends the delay: nothing moves yet
    EXPECT_EQ(target->x, 50);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->x, 87.5); // from 50, three quarters in
}

TEST_F(TweenTest, ATweenEndingInTheUpdateThatEndsItsDelayStillReachesItsTargets) {
    // Completed while waiting, or carried past delay and run by one long
    // frame: either way the fields end at their targets, not where they were.
    struct Case {
        const char* name;
        int32_t type;
        double expected;
    };
    const Case cases[] = {
        {"one-shot", PxTween::ONESHOT, 100},
        {"persistent", PxTween::PERSIST, 100},
        {"backward", PxTween::PERSIST | PxTween::BACKWARD, 40}, // its end is where it starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool longFrame : {false, true}) {
            auto target = rt::make<TweenTarget>();
            auto t = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 1.0,
                                    rt::newAnon({{"type", rt::Dynamic(c.type)}, {"startDelay", rt::Dynamic(0.5)}}));
            manager->update(0.25);
            target->x = 40; // game code moves it during the delay
            if (longFrame) manager->update(2);
            else PxTween::completeTweensOf(rt::Dynamic(target));
            EXPECT_EQ(target->x, c.expected);
            manager->update(0.1);
            EXPECT_EQ(target->x, c.expected);
            t->cancel();
        }
    }

    // Errors of a missing field still come from where the fields are read.
    auto target = rt::make<TweenTarget>();
    PxTween::tween(rt::Dynamic(target), rt::newAnon({{"missing", rt::Dynamic(1)}}), 1.0,
                   rt::newAnon({{"startDelay", rt::Dynamic(0.5)}}));
    EXPECT_THROW(PxTween::completeTweensOf(rt::Dynamic(target)), rt::Error);
}

TEST_F(TweenTest, LaterRunsReuseTheFirstStartValues) {
    auto target = rt::make<TweenTarget>();
    auto pingpong = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 1.0,
                                   rt::newAnon({{"type", rt::Dynamic(PxTween::PINGPONG)}}));
    std::vector<double> seen;
    for (int i = 0; i < 8; ++i) {
        manager->update(0.5);
        seen.push_back(target->x);
    }
    EXPECT_EQ(seen, (std::vector<double>{50, 100, 50, 0, 50, 100, 50, 0}));
    pingpong->cancel();

    auto other = rt::make<TweenTarget>();
    auto persistent = PxTween::tween(rt::Dynamic(other), rt::newAnon({{"y", rt::Dynamic(10)}}), 1.0,
                                     rt::newAnon({{"type", rt::Dynamic(PxTween::PERSIST)}}));
    manager->update(1);
    EXPECT_EQ(other->y, 10);
    persistent->start();
    manager->update(0.5);
    EXPECT_EQ(other->y, 5); // from the first start value, not from 10
}

TEST_F(TweenTest, PropertyErrorsComeFromWhereTheyAreFound) {
    auto target = rt::make<TweenTarget>();
    rt::Dynamic object(target);

    // From the creating call, with no tween added.
    struct Case {
        rt::Dynamic values;
        const char* text;
    };
    const Case atCreation[] = {
        {rt::Dynamic(5), "Unsupported properties container - use an object containing key/value pairs."},
        {rt::Dynamic(), "Unsupported properties container - use an object containing key/value pairs."},
        {rt::newAnon({{"label.b.c", rt::Dynamic(1)}}),
         "The object does not have the property \"label\" in \"label.b.c\""},
        {rt::newAnon({{"x.y", rt::Dynamic(1)}}), "The object does not have the property \"x\" in \"x.y\""},
    };
    for (const Case& c : atCreation) {
        EXPECT_EQ(errorOf([&] { PxTween::tween(object, c.values); }), c.text);
        EXPECT_EQ(manager->count(), 0);
    }

    // From the manager's update, at the first update after the delay.
    target->label = rt::Dynamic("text");
    const Case atUpdate[] = {
        {rt::newAnon({{"missing", rt::Dynamic(1)}}), "The object does not have the property \"missing\""},
        {rt::newAnon({{"label", rt::Dynamic(1)}}), "The property \"label\" is not numeric."},
    };
    for (const Case& c : atUpdate) {
        auto t = PxTween::tween(object, c.values, 1.0, rt::newAnon({{"startDelay", rt::Dynamic(0.5)}}));
        EXPECT_EQ(errorOf([&] { manager->update(0.5); }), "no error");
        EXPECT_EQ(errorOf([&] { manager->update(0.1); }), c.text);
        t->cancel();
    }

    // A Boolean field is numeric.
    PxTween::tween(object, rt::newAnon({{"flag", rt::Dynamic(1)}}));
    EXPECT_EQ(errorOf([&] { manager->update(0.5); }), "no error");
}

TEST_F(TweenTest, OvershootingEasesCarryFieldsPastTheirTargets) {
    auto target = rt::make<TweenTarget>();
    PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 1.0,
                   rt::newAnon({{"ease", ease(&PxEase::backOut)}}));
    manager->update(0.6);
    EXPECT_GT(target->x, 100);
    manager->update(0.4);
    EXPECT_EQ(target->x, 100);
}

} // namespace
} // namespace tweentest
