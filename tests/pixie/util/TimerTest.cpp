#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/util/PxTimer.h"
#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A manager of its own per test: the global one belongs to the game.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = rt::make<PxTimerManager>(); }
    void TearDown() override { manager->destroy(); }

    rt::Ref<PxTimer> timer() { return rt::make<PxTimer>(manager.get()); }

    rt::Ref<PxTimerManager> manager;
    std::vector<std::string> calls;
};

TEST_F(TimerTest, OneLoopCompletesOnTheUpdateThatReachesItsTime) {
    auto t = timer();
    int called = 0;
    t->start(1.0, [&](PxTimer* self) {
        ++called;
        EXPECT_TRUE(self->finished);
        EXPECT_FALSE(self->active);
    });
    manager->update(0.4);
    manager->update(0.4);
    EXPECT_NEAR(t->get_progress(), 0.8, 1e-12);
    EXPECT_EQ(called, 0);
    manager->update(0.4);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(manager->count(), 0);
    EXPECT_FALSE(t->_inManager);
}

TEST_F(TimerTest, SeveralLoopsInOneFrameGiveOneCallback) {
    struct Case {
        double time;
        int loops;
        double step;
        int elapsedLoops;
        bool finished;
    };
    const Case cases[] = {
        {0.5, 0, 1.6, 3, false}, // forever: three loops, 0.1 s left over
        {1.0, 3, 10.0, 3, true}, // stops at its loop count
        {-2.0, -3, 2.0, 1, false}, // negative values count as positive
    };
    for (const Case& c : cases) {
        auto t = timer();
        int called = 0;
        t->start(c.time, [&](PxTimer*) { ++called; }, c.loops);
        manager->update(c.step);
        EXPECT_EQ(t->get_elapsedLoops(), c.elapsedLoops) << c.time;
        EXPECT_EQ(t->finished, c.finished) << c.time;
        EXPECT_EQ(called, 1) << c.time;
        t->cancel();
    }
    auto forever = timer();
    forever->start(0.5, nullptr, 0);
    manager->update(1.6);
    EXPECT_NEAR(forever->_timeCounter, 0.1, 1e-9);
}

TEST_F(TimerTest, CallbacksRunAfterAllTimersAdvancedAndACancelledOneStillFires) {
    auto a = timer();
    auto b = timer();
    a->start(1.0, [&](PxTimer*) {
        calls.push_back("A");
        EXPECT_EQ(b->get_elapsedLoops(), 1); // B already advanced
        b->cancel();
    });
    b->start(1.0, [&](PxTimer* self) {
        calls.push_back("B");
        EXPECT_TRUE(self->finished); // cancelled by A, called all the same
    });
    manager->update(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(TimerTest, TimersStartedByACallbackAdvanceFromTheNextFrame) {
    auto a = timer();
    auto late = timer();
    a->start(0.1, [&](PxTimer*) { late->start(0.1, [&](PxTimer*) { calls.push_back("late"); }); });
    manager->update(0.5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(late->_timeCounter, 0);
    manager->update(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(TimerTest, RemoveSwapsTheLastTimerIntoThePlace) {
    auto t1 = timer(), t2 = timer(), t3 = timer();
    for (auto* t : {t1.get(), t2.get(), t3.get()}) t->start(5, nullptr, 0);
    t1->cancel();
    std::vector<PxTimer*> order;
    manager->forEach([&](PxTimer* t) { order.push_back(t); });
    EXPECT_EQ(order, (std::vector<PxTimer*>{t3.get(), t2.get()}));
}

TEST_F(TimerTest, ResetRestartsWithTheSameOrANewTime) {
    auto t = timer();
    int called = 0;
    t->start(1.0, [&](PxTimer*) { ++called; }, 2);
    manager->update(0.7);
    t->reset();
    EXPECT_EQ(t->_timeCounter, 0);
    EXPECT_EQ(t->time, 1.0);
    EXPECT_EQ(t->loops, 2);
    t->reset(2.0);
    EXPECT_EQ(t->time, 2.0);
    manager->update(2.0);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(manager->count(), 1); // started twice, listed once
}

TEST_F(TimerTest, CompleteAllFiresEveryRemainingLoopOfCountedTimers) {
    auto counted = timer();
    auto forever = timer();
    auto idle = timer();
    int countedCalls = 0, foreverCalls = 0, lastFinished = -1;
    counted->start(1.0, [&](PxTimer* t) {
        ++countedCalls;
        lastFinished = t->finished;
    }, 3);
    forever->start(1.0, [&](PxTimer*) { ++foreverCalls; }, 0);
    idle->start(1.0, nullptr, 2);
    idle->active = false;
    manager->update(1.0);
    ASSERT_EQ(countedCalls, 1);
    manager->completeAll();
    EXPECT_EQ(countedCalls, 3); // the two loops left
    EXPECT_EQ(lastFinished, 1);
    EXPECT_FALSE(counted->_inManager);
    EXPECT_EQ(foreverCalls, 1);
    EXPECT_EQ(idle->get_elapsedLoops(), 0);
}

// A restart from a callback runs the timer's loops again; only a timer
// restarted every time is cut short, and left running.
TEST_F(TimerTest, CompleteAllRunsRestartedTimersToTheirEnd) {
    auto once = timer();
    int onceCalls = 0;
    once->start(1.0, [&](PxTimer* self) {
        if (++onceCalls == 1) self->reset(); // on its first loop of three
    }, 3);
    auto endless = timer();
    int endlessCalls = 0;
    endless->start(1.0, [&](PxTimer* self) {
        ++endlessCalls;
        if (self->finished) self->reset();
    }, 2);
    auto broken = timer();
    broken->start(1.0, nullptr, 2);
    broken->time = std::numeric_limits<double>::quiet_NaN(); // as a script may write it
    rt::testing::TraceCapture traces;
    manager->completeAll();
    EXPECT_EQ(onceCalls, 4);
    EXPECT_TRUE(once->finished);
    EXPECT_FALSE(once->active);
    EXPECT_EQ(endlessCalls, 2000);
    EXPECT_TRUE(endless->active);
    EXPECT_EQ(broken->get_elapsedLoops(), 0);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("restarted itself 1000 times"), std::string::npos);
}

TEST_F(TimerTest, EndlessTimerOfZeroLengthCompletesOneLoopPerUpdate) {
    auto t = timer();
    int called = 0;
    t->start(0, [&](PxTimer*) { ++called; }, 0);
    manager->update(0.016);
    EXPECT_EQ(t->get_elapsedLoops(), 1);
    EXPECT_EQ(called, 1);
    manager->update(0.016);
    EXPECT_EQ(t->get_elapsedLoops(), 2);
    // Zero length with a loop count still finishes all of them at once.
    auto counted = timer();
    counted->start(0, nullptr, 4);
    manager->update(0.016);
    EXPECT_TRUE(counted->finished);
    EXPECT_EQ(counted->get_elapsedLoops(), 4);
}

// A script can ask for a timer of 1e-300 s, or of no length with two
// billion loops: one update counts them all without stepping through each,
// and stops the count at the largest integer.
TEST_F(TimerTest, HugeLoopCountsInOneUpdateAreCountedAtOnce) {
    struct Case {
        double time;
        int loops;
        double step;
        int elapsedLoops;
        bool finished;
    };
    const Case cases[] = {
        {1e-300, 0, 1.0, INT32_MAX, false},
        {1e-300, 5000, 1.0, 5000, true},
        {0, INT32_MAX, 0.016, INT32_MAX, true},
        {0.001, 0, 3.0005, 3000, false},
    };
    for (const Case& c : cases) {
        auto t = timer();
        int called = 0;
        t->start(c.time, [&](PxTimer*) { ++called; }, c.loops);
        manager->update(c.step);
        EXPECT_EQ(t->get_elapsedLoops(), c.elapsedLoops) << c.time << " " << c.loops;
        EXPECT_EQ(t->finished, c.finished) << c.time << " " << c.loops;
        EXPECT_EQ(called, 1) << c.time;
        // At the largest count a forever timer stays put.
        manager->update(c.step);
        if (!c.finished && c.elapsedLoops == INT32_MAX) {
            EXPECT_EQ(t->get_elapsedLoops(), INT32_MAX);
        }
        t->cancel();
    }
}

TEST_F(TimerTest, TimersWithoutAManagerAndNegativeTimesAreLeftAlone) {
    auto saved = PxTimer::globalManager;
    PxTimer::globalManager = nullptr;
    auto orphan = rt::make<PxTimer>();
    PxTimer::globalManager = saved;
    orphan->start(1.0);
    EXPECT_TRUE(orphan->active);
    EXPECT_FALSE(orphan->_inManager);
    orphan->cancel(); // only the flags
    EXPECT_TRUE(orphan->finished);

    auto t = timer();
    int called = 0;
    t->start(1.0, [&](PxTimer*) { ++called; });
    t->time = -1; // written directly: skipped
    manager->update(5.0);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(t->_timeCounter, 0);
}

TEST_F(TimerTest, ATimerForgottenByItsManagerComesBackOnlyAfterACancel) {
    auto t = timer();
    int called = 0;
    t->start(1.0, [&](PxTimer*) { ++called; });
    manager->clear(); // what a state switch does: the timer's flags stay
    EXPECT_TRUE(t->active);
    EXPECT_TRUE(t->_inManager);
    manager->update(2.0);
    EXPECT_EQ(called, 0);

    t->reset(); // still believes it is listed: not added again
    EXPECT_EQ(manager->count(), 0);
    manager->update(2.0);
    EXPECT_EQ(called, 0);

    t->cancel();
    EXPECT_FALSE(t->_inManager);
    t->start(1.0, [&](PxTimer*) { ++called; });
    EXPECT_EQ(manager->count(), 1);
    manager->update(1.0);
    EXPECT_EQ(called, 1);
}

TEST_F(TimerTest, ReachableByName) {
    auto t = timer();
    rt::Dynamic args[] = {rt::Dynamic(2.0), rt::Dynamic(), rt::Dynamic(3)};
    rt::callMethod(t.get(), "start", args);
    EXPECT_EQ(rt::getProperty(t.get(), "loopsLeft"), rt::Dynamic(3));
    EXPECT_EQ(rt::getProperty(t.get(), "timeLeft"), rt::Dynamic(2.0));
    EXPECT_EQ(rt::getProperty(t.get(), "manager").asObject(), manager.get());
    EXPECT_NE(rt::findClass("pixie.util.PxTimerManager"), nullptr);
    EXPECT_TRUE(rt::isOfType(rt::Dynamic(t), *rt::findClass("pixie.util.IPxDestroyable")));

    // Made by name, with a manager or with the global one.
    rt::Dynamic withManager[] = {rt::Dynamic(manager)};
    auto made = rt::cast<PxTimer>(rt::findClass("pixie.util.PxTimer")->create(withManager));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_manager().get(), manager.get());
    auto plain = rt::cast<PxTimer>(rt::findClass("pixie.util.PxTimer")->create());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_manager().get(), PxTimer::globalManager.get());
}

} // namespace
