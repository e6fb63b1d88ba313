// Flickers on a timer manager of their own, stepped in small slices of time:
// how often an object blinks, how it is left, restarts, stops, state
// switches and callbacks that stop or restart their own flicker.
#include "pixie/effects/PxFlicker.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PxFlickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedManager_ = PxTimer::globalManager;
        savedElapsed_ = PxG::elapsed;
        PxTimer::globalManager = rt::make<PxTimerManager>();
        PxG::elapsed = 1.0 / 60;
    }
    void TearDown() override {
        PxFlicker::_boundObjects()->clear();
        PxTimer::globalManager->destroy();
        PxTimer::globalManager = savedManager_;
        PxG::elapsed = savedElapsed_;
    }

    // Steps the timers through `seconds` in slices of 1/240 s.
    static void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 240 + 0.5); ++i) PxTimer::globalManager->update(1.0 / 240);
    }

    rt::Ref<PxObject> o = rt::make<PxObject>();
    std::string log; // "p" for each progress call, "c" for completion

    PxFlicker::FlickerCallback progress() {
        return [this](PxFlicker*) { log += o->visible ? "p" : "P"; };
    }
    PxFlicker::FlickerCallback completion() {
        return [this](PxFlicker* f) {
            log += "c";
            EXPECT_TRUE(f->object); // still set for the callback
        };
    }

private:
    rt::Ref<PxTimerManager> savedManager_;
    double savedElapsed_ = 0;
};

TEST_F(PxFlickerTest, BlinksTheComputedNumberOfTimesThenSettlesAndCompletes) {
    struct Case {
        double duration, interval;
        bool endVisibility;
        int toggles;
    } cases[] = {
        {1, 0.04, true, 25},   // the defaults
        {1, 0.06, false, 16},  // trunc(1 / 0.06)
        {0.5, 0.1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.interval));
        log.clear();
        o->set_visible(true);
        auto f = PxFlicker::flicker(o, c.duration, c.interval, c.endVisibility, true, completion(), progress());
        ASSERT_TRUE(f);
        EXPECT_TRUE(PxFlicker::isFlickering(o));
        run(c.duration + 0.5);
        // Toggles alternate, starting with hidden; the last progress call sees
        // the last toggle, then the end visibility is set and completion runs.
        std::string expected;
        for (int i = 0; i < c.toggles; ++i) expected += i % 2 == 0 ? "P" : "p";
        EXPECT_EQ(log, expected + "c");
        EXPECT_EQ(o->visible, c.endVisibility);
        EXPECT_FALSE(PxFlicker::isFlickering(o));
        // Back in the pool with nothing left of this run.
        EXPECT_FALSE(f->object);
        EXPECT_FALSE(f->timer);
        EXPECT_FALSE(f->completionCallback);
        EXPECT_FALSE(f->progressCallback);
    }
}

TEST_F(PxFlickerTest, ADurationShorterThanTheIntervalBlinksUntilStopped) {
    o->set_visible(true);
    PxFlicker::flicker(o, 0.01, 0.1, false, true, completion());
    run(3);
    EXPECT_TRUE(PxFlicker::isFlickering(o));
    EXPECT_EQ(log, "");
    PxFlicker::stopFlickering(o);
    EXPECT_TRUE(o->visible); // visible, whatever the end visibility
    EXPECT_FALSE(PxFlicker::isFlickering(o));
    EXPECT_EQ(log, ""); // stopping is no completion
    PxFlicker::stopFlickering(o); // nothing to stop: nothing happens
    PxFlicker::stopFlickering(rt::make<PxObject>());
    EXPECT_TRUE(o->visible);
}

TEST_F(PxFlickerTest, ARunningFlickerIsReturnedOrRestarted) {
    auto first = PxFlicker::flicker(o, 1, 0.1, false, true, completion());
    run(0.15);
    ASSERT_FALSE(o->visible);

    // Without a forced restart: the running one, settings untouched.
    auto same = PxFlicker::flicker(o, 5, 0.5, true, false);
    EXPECT_EQ(same, first);
    EXPECT_EQ(same->interval, 0.1);
    EXPECT_FALSE(same->endVisibility);
    EXPECT_FALSE(o->visible);

    // Forced: the old one stops (object visible, no completion) and a new
    // run starts from the pool with the new settings.
    auto restarted = PxFlicker::flicker(o, 0.4, 0.2, false);
    EXPECT_TRUE(o->visible);
    EXPECT_EQ(restarted->interval, 0.2);
    EXPECT_FALSE(restarted->completionCallback);
    run(1);
    EXPECT_EQ(log, "");
    EXPECT_FALSE(o->visible);
    EXPECT_FALSE(PxFlicker::isFlickering(o));
}

TEST_F(PxFlickerTest, AnIntervalOfZeroIsTheFrameTime) {
    PxG::elapsed = 0.05;
    auto f = PxFlicker::flicker(o, 1, 0);
    EXPECT_EQ(f->interval, 0.05);
    EXPECT_EQ(f->timer->time, 0.05);
    EXPECT_EQ(f->timer->loops, 20);
    PxFlicker::stopFlickering(o);

    // No frame time yet (before the first step): the flicker ends at the
    // next step instead of counting through an endless number of loops.
    PxG::elapsed = 0;
    auto once = PxFlicker::flicker(o, 1, 0, false, true, completion(), progress());
    EXPECT_EQ(once->timer->loops, 1);
    PxTimer::globalManager->update(0);
    EXPECT_EQ(log, "Pc");
    EXPECT_FALSE(o->visible);
    EXPECT_FALSE(PxFlicker::isFlickering(o));
}

TEST_F(PxFlickerTest, AFlickerCutOffByAStateSwitchKeepsItsObjectBound) {
    rt::Weak<PxObject> menuItem;
    {
        auto item = rt::make<PxObject>();
        menuItem = item;
        PxFlicker::flicker(item, 1, 0.04, false, false, completion());
    }
    // A state switch empties the timer manager without calling anyone.
    PxTimer::globalManager->clear();
    run(2);
    EXPECT_EQ(log, "");
    ASSERT_TRUE(menuItem.lock()); // the binding holds it
    EXPECT_TRUE(PxFlicker::isFlickering(menuItem.lock()));
    // No later object can be taken for it.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(PxFlicker::isFlickering(rt::make<PxObject>()));

    // A forced restart frees the binding and runs normally.
    PxFlicker::flicker(menuItem.lock(), 0.2, 0.1, true, true, completion());
    run(0.5);
    EXPECT_EQ(log, "c");
    EXPECT_FALSE(PxFlicker::isFlickering(menuItem.lock()));
    EXPECT_FALSE(menuItem.lock()); // and then nothing holds the object any more
}

TEST_F(PxFlickerTest, CallbacksMayStopOrRestartTheirOwnFlicker) {
    // Completion starts the next blink of the same object: it runs in full.
    int completions = 0;
    PxFlicker::FlickerCallback again = [&](PxFlicker*) {
        if (++completions == 1) PxFlicker::flicker(o, 0.2, 0.1, false, true, again);
    };
    PxFlicker::flicker(o, 0.2, 0.1, true, true, again);
    run(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(PxFlicker::isFlickering(o));
    run(0.5);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(PxFlicker::isFlickering(o));
    EXPECT_FALSE(o->visible);

    // Progress stops it: no completion, no further toggles.
    log.clear();
    PxFlicker::flicker(o, 1, 0.1, false, true, completion(), [&](PxFlicker*) {
        log += "p";
        PxFlicker::stopFlickering(o);
    });
    run(1.5);
    EXPECT_EQ(log, "p");
    EXPECT_TRUE(o->visible);
    EXPECT_FALSE(PxFlicker::isFlickering(o));
}

TEST_F(PxFlickerTest, ScriptsReachFlickerAndItsPoolByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.effects.PxFlicker");
    ASSERT_TRUE(cls);
    const rt::ClassInfo* pool = rt::findClass("pixie.util.PxPool_pixie_effects_PxFlicker");
    ASSERT_TRUE(pool);
    EXPECT_EQ(rt::getStatic(*cls, "_pool").asObject(), PxFlicker::_pool().get());

    const auto klass = rt::Dynamic::fromClass(cls);
    std::vector<rt::Dynamic> args{rt::Dynamic(o)};
    rt::Dynamic f = rt::callMethod(klass, "flicker", args);
    ASSERT_TRUE(dynamic_cast<PxFlicker*>(f.asObject()));
    EXPECT_EQ(rt::getProperty(f, "interval").asNumber(0), 0.04);
    EXPECT_TRUE(rt::callMethod(klass, "isFlickering", args).asBool());
    rt::callMethod(klass, "stopFlickering", args);
    EXPECT_FALSE(PxFlicker::isFlickering(o));
    // A null object flickers nothing.
    std::vector<rt::Dynamic> none{rt::Dynamic()};
    EXPECT_TRUE(rt::callMethod(klass, "flicker", none).isNull());
}

} // namespace
