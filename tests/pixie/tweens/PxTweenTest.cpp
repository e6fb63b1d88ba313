/*
 * Steps plain tweens through hand-picked frame times and checks their clock, scale, callbacks,
 * chaining and removal. Most tests take a started and listed tween from timed, move it with
 * manager->update, then compare its fields or the order of the names that note appended to log.
 * One log serves a whole test, so some tests clear it between phases. The step sizes matter:
 * several expectations hold because a step lands exactly on the end of a delay or a run.
 */
#include "TweenFixture.h"

#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/misc/NumTween.h"

#include <cmath>

namespace tweentest {
namespace {

TEST_F(TweenTest, TypesAreStoredAsTheirKindAndOptionsGetTheirTypeWritten) {
    struct Case {
        rt::Dynamic type;
        int32_t stored;
        bool backward;
    };
    // BACKWARD is a flag beside the kind. 16 alone carries no kind and gets PERSIST added, while
    // 24 has another bit next to 16 and is stored as given. Zero and null both fall back to
    // ONESHOT, and true counts as 1, which is PERSIST.
    const Case cases[] = {
        {rt::Dynamic(0), PxTween::ONESHOT, false},
        {rt::Dynamic(16), PxTween::PERSIST | PxTween::BACKWARD, true}, // BACKWARD alone
        {rt::Dynamic(24), 24, true},
        {rt::Dynamic(4), PxTween::PINGPONG, false},
        {rt::Dynamic(2.9), PxTween::LOOPING, false}, // truncated
        {rt::Dynamic(true), PxTween::PERSIST, false},
        {rt::Dynamic(), PxTween::ONESHOT, false},
    };
    for (const Case& c : cases) {
        auto t = rt::make<PxTween>(rt::newAnon({{"type", c.type}}), manager.get());
        EXPECT_EQ(t->type, c.stored) << c.type.toString();
        EXPECT_EQ(t->backward, c.backward) << c.type.toString();
    }

    // A record without a type comes back with ONESHOT written into it; no
    // record at all is a one-shot tween too.
    rt::Dynamic options = rt::newAnon({{"startDelay", rt::Dynamic(-0.5)}});
    auto t = rt::make<PxTween>(options, manager.get());
    EXPECT_EQ(options.field("type"), rt::Dynamic(PxTween::ONESHOT));
    EXPECT_EQ(t->startDelay, 0.5); // the sign is dropped
    EXPECT_EQ(rt::make<PxTween>(rt::Dynamic(), manager.get())->type, PxTween::ONESHOT);
    EXPECT_EQ(t->get_manager(), manager);

    // By name the setters run.
    rt::setProperty(t.get(), "type", rt::Dynamic(16));
    // The setter follows the same rule as the table: 16 has no kind, so PERSIST is added, 16 + 1 =
    // 17.
    EXPECT_EQ(t->type, 17);
    EXPECT_TRUE(t->backward);
}

TEST_F(TweenTest, ADurationOfZeroStaysListedAndBlocksItsChainForGood) {
    auto zero = timed(0, rt::newAnon({{"onStart", note("start")}, {"onComplete", note("complete")}}));
    auto next = timed(1, rt::newAnon({{"onStart", note("next")}}));
    // Chaining takes next out of the manager until zero ends. A duration of 0 never gets that far,
    // so five seconds of updates bring no callback from either tween.
    zero->then(next.get());
    for (int i = 0; i < 5; ++i) manager->update(1);
    EXPECT_TRUE(listed(zero.get()));
    EXPECT_FALSE(zero->active);
    EXPECT_FALSE(zero->finished);
    EXPECT_FALSE(listed(next.get()));
    EXPECT_TRUE(log.empty());

    // Only a cancel lets the chain go on.
    zero->cancel();
    EXPECT_FALSE(listed(zero.get()));
    // The log then holds next alone: cancelling hands over to the chained tween without calling
    // the cancelled one's onComplete.
    manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"next"}));
}

TEST_F(TweenTest, CallbacksAtTheEndOfTheDelayAndAtTheEndOfTheRun) {
    auto t = timed(1, rt::newAnon({{"startDelay", rt::Dynamic(0.5)},
                                   {"onStart", note("start")},
                                   {"onUpdate", note("update")},
                                   {"onComplete", note("complete")}}));
    manager->update(0.25);
    EXPECT_TRUE(log.empty()); // still waiting
    manager->update(0.25);    // exactly at the end of the delay
    // At clock 0.5 the delay is over but the scale is still 0. onUpdate runs, while onStart waits
    // for the first update that gets past the delay.
    EXPECT_EQ(log, (std::vector<std::string>{"update"}));
    EXPECT_EQ(t->scale, 0);
    manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "start", "update"}));
    // The clock is at 1.0, so the scale is (1.0 - 0.5) / 1 = 0.5.
    EXPECT_DOUBLE_EQ(t->scale, 0.5);
    log.clear();
    manager->update(0.75); // past the end: no onUpdate, scale exactly 1
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(t->scale, 1);
    EXPECT_EQ(t->executions, 1);
    // A one-shot tween is removed and destroyed after its onComplete.
    EXPECT_FALSE(listed(t.get()));
    // The emptied callback shows that the tween was destroyed. The reference in t keeps the object
    // itself alive, so its fields can still be read.
    EXPECT_FALSE(t->onComplete);
    t->cancel(); // harmless on an ended tween
    EXPECT_TRUE(t->finished);
}

TEST_F(TweenTest, PingPongEasesTheForwardProgressThenInvertsIt) {
    auto t = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::PINGPONG)}, {"ease", ease(&PxEase::quadIn)}}));
    const double steps[] = {0.25, 0.5, 0.75};
    for (int run = 0; run < 3; ++run) {
        double clock = 0;
        for (double p : steps) {
            // update takes elapsed time, not a position, so each step is the difference to the
            // previous point.
            manager->update(p - clock);
            clock = p;
            // On the way back the eased value is inverted, not the progress: at p = 0.25 the scale
            // is 1 - 0.0625 = 0.9375, whereas easing 0.75 would give 0.5625.
            const double expected = run % 2 == 0 ? p * p : 1 - p * p;
            EXPECT_DOUBLE_EQ(t->scale, expected) << "run " << run << " at " << p;
        }
        manager->update(1 - clock);
        EXPECT_EQ(t->executions, run + 1);
        EXPECT_TRUE(listed(t.get()));
    }
}

TEST_F(TweenTest, LoopingRestartsFromZeroAndWaitsItsLoopDelay) {
    auto t = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)}, {"onStart", note("start")}}));
    manager->update(0.6);
    manager->update(0.6); // ends 0.2 s past the run's end; the overshoot is dropped
    EXPECT_EQ(t->executions, 1);
    EXPECT_EQ(t->_secondsSinceStart, 0);
    manager->update(0.3);
    // With the overshoot of 0.2 carried over, this would be 0.5.
    EXPECT_DOUBLE_EQ(t->scale, 0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start"}));

    // Later runs wait the loop delay with the scale finish left.
    t->cancel();
    auto delayed = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)},
                                         {"loopDelay", rt::Dynamic(0.5)},
                                         {"onStart", note("delayed")}}));
    log.clear();
    manager->update(1.0);
    // The first run had no delay; once it has ended, loopDelay is the one in use.
    EXPECT_EQ(delayed->_delayToUse, 0.5);
    // 0.4 is still inside the loop delay of 0.5, so the only entry is the first run's onStart.
    manager->update(0.4);
    EXPECT_EQ(log, (std::vector<std::string>{"delayed"}));
    manager->update(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"delayed", "delayed"}));
    // The second run's clock is 0.4 + 0.2 = 0.6, which leaves 0.1 after the delay. The tolerance
    // absorbs the rounding of these sums.
    EXPECT_NEAR(delayed->scale, 0.1, 1e-12);
}

TEST_F(TweenTest, PersistentTweensStayListedAndStartAgainWithTheLoopDelay) {
    auto t = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::PERSIST)},
                                   {"startDelay", rt::Dynamic(0.25)},
                                   {"loopDelay", rt::Dynamic(0.5)}}));
    manager->update(2);
    EXPECT_TRUE(listed(t.get()));
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
    // Finishing caps the clock at delay plus duration, 0.25 + 1, although 2 seconds went by.
    EXPECT_EQ(t->_secondsSinceStart, 1.25);
    // After a completed run, start picks loopDelay instead of startDelay, so 0.75 seconds later
    // the scale is 0.75 - 0.5 = 0.25.
    t->start();
    EXPECT_EQ(t->_delayToUse, 0.5);
    manager->update(0.75);
    EXPECT_DOUBLE_EQ(t->scale, 0.25);

    // Inactive while a loop ends: the restart waits until it is resumed.
    auto looping = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)}}));
    looping->onComplete = [](PxTween* self) { self->set_active(false); };
    manager->update(1.5);
    EXPECT_TRUE(looping->_waitingForRestart);
    manager->update(1);
    EXPECT_EQ(looping->executions, 1);
    // Going through the setter matters here: it carries out the restart that was held back, which
    // zeroes the clock and clears the waiting flag.
    rt::setProperty(looping.get(), "active", rt::Dynamic(true));
    EXPECT_EQ(looping->_secondsSinceStart, 0);
    EXPECT_FALSE(looping->_waitingForRestart);
}

TEST_F(TweenTest, AKindWithoutAnEndingCompletesInEveryUpdate) {
    // 3 combines the bits of PERSIST (1) and LOOPING (2) and equals neither kind. Nothing stops or
    // restarts the tween, so its clock stays at the end and each of the three updates completes it
    // again.
    auto t = timed(1, rt::newAnon({{"type", rt::Dynamic(3)}, {"onComplete", note("complete")}}));
    manager->update(1);
    manager->update(0.1);
    manager->update(0.1);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(t->executions, 3);
    EXPECT_TRUE(listed(t.get()));
}

TEST_F(TweenTest, ChainsPlayInOrderAndCancelChainStopsThemAll) {
    auto a = timed(1, rt::newAnon({{"onStart", note("a")}, {"onComplete", note("a done")}}));
    auto b = timed(1, rt::newAnon({{"onStart", note("b")}, {"onComplete", note("b done")}}));
    auto c = timed(1, rt::newAnon({{"onStart", note("c")}, {"onComplete", note("c done")}}));
    manager->update(0.5); // b and c run until they are chained
    log.clear();
    a->then(b.get())->then(c.get());
    EXPECT_EQ(manager->count(), 1);
    // a needs one more step, b and c need two each after they start, so eight steps leave room to
    // spare.
    for (int i = 0; i < 8; ++i) manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "b", "b done", "c", "c done"}));
    EXPECT_EQ(b->_secondsSinceStart, 1); // played from its start

    // A wait holds the chain for its length.
    log.clear();
    auto d = timed(1, rt::newAnon({{"onComplete", note("d done")}}));
    auto e = timed(1, rt::newAnon({{"onStart", note("e")}}));
    d->wait(1)->then(e.get());
    // d ends in the first step and the two steps of 0.6 outlast the wait of 1, yet e's onStart
    // only shows in the step after that.
    manager->update(1);
    manager->update(0.6);
    manager->update(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"d done"}));
    manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"d done", "e"}));

    // cancel starts the next tween; cancelChain stops the running one and
    // everything behind it.
    log.clear();
    auto f = timed(1);
    auto g = timed(1, rt::newAnon({{"onStart", note("g")}}));
    auto h = timed(1, rt::newAnon({{"onStart", note("h")}}));
    f->then(g.get())->then(h.get());
    f->cancel();
    EXPECT_TRUE(listed(g.get()));
    g->cancelChain();
    EXPECT_FALSE(listed(g.get()));
    // No update ran between making g and cancelling it, so a log that stays empty over four
    // seconds shows that neither g nor h played.
    for (int i = 0; i < 4; ++i) manager->update(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, DelaysKeepTheirSignlessValueAndPercentFollowsTheClock) {
    auto t = timed(2, rt::newAnon({{"startDelay", rt::Dynamic(1)}}));
    manager->update(2);
    // Percent leaves the delay out: (2 - 1) / 2 = 0.5. Setting it solves for the clock, 1 + 0.75 *
    // 2 = 2.5.
    EXPECT_DOUBLE_EQ(t->get_percent(), 0.5);
    rt::setProperty(t.get(), "percent", rt::Dynamic(0.75));
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 2.5);
    EXPECT_DOUBLE_EQ(rt::getProperty(t.get(), "percent").asFloat(), 0.75);

    // Giving a later run a loop delay keeps its progress.
    auto looping = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)}}));
    manager->update(1);
    manager->update(0.25); // a quarter into the second run
    // The run had no delay before, so the clock has to move from 0.25 to 1.25 for the percent to
    // stay at a quarter.
    rt::setProperty(looping.get(), "loopDelay", rt::Dynamic(-1.0));
    EXPECT_EQ(looping->loopDelay, 1);
    EXPECT_DOUBLE_EQ(looping->get_percent(), 0.25);
    EXPECT_EQ(looping->_delayToUse, 1);
    looping->cancel();

    // Changing the loop delay of a later run that already has one, even to
    // the same value, neither moves the run's progress nor the time waited.
    struct Case {
        double clock; // into the second run, its loop delay of 0.5 included
        double newDelay;
        double percent;
        double clockAfter;
    };
    // While running, the clock moves with the delay: 1.3 is 0.8 past the old delay, so a new delay
    // of 1.5 gives 2.3 and (2.3 - 1.5) / 2 = 0.4. A clock exactly at the delay's end counts as
    // running. While waiting, the clock stays, so a delay cut to 0.1 leaves the run already at
    // (0.25 - 0.1) / 2 = 0.075.
    const Case cases[] = {
        {1.3, 0.5, 0.4, 1.3}, {1.3, 1.5, 0.4, 2.3}, {1.3, 0.25, 0.4, 1.05}, {0.5, 2.0, 0, 2.0}, // running
        {0.25, 0.5, 0, 0.25}, {0.25, 2.0, 0, 0.25}, {0.25, 0.1, 0.075, 0.25},                // waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " -> " << c.newDelay);
        auto t = timed(2, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)}, {"loopDelay", rt::Dynamic(0.5)}}));
        // Ends the first run exactly and puts the clock back to 0, so the next step alone sets the
        // clock of the second run.
        manager->update(2);
        manager->update(c.clock);
        ASSERT_EQ(t->executions, 1);
        t->set_loopDelay(c.newDelay);
        EXPECT_DOUBLE_EQ(t->get_percent(), c.percent);
        EXPECT_DOUBLE_EQ(t->_secondsSinceStart, c.clockAfter);
        EXPECT_EQ(t->_delayToUse, c.newDelay);
        t->cancel();
    }
}

TEST_F(TweenTest, APlainTweenIsMadeAndDrivenByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.tweens.PxTween");
    ASSERT_NE(cls, nullptr);
    rt::Dynamic options = rt::newAnon({{"onComplete", note("complete")}});
    rt::Dynamic made[] = {rt::Dynamic(options), rt::Dynamic(manager)};
    // create returns the base object type, so the tween is driven by name from here on. These
    // names are looked up at run time, and a renamed member fails here rather than in the build.
    rt::Ref<rt::Object> t = cls->create(made);
    ASSERT_NE(t, nullptr);
    rt::setField(t.get(), "duration", rt::Dynamic(0.5));
    rt::callMethod(t.get(), "start");
    rt::callMethod(manager.get(), "add_pixie_tweens_PxTween", std::vector<rt::Dynamic>{rt::Dynamic(t)});
    manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(rt::getStatic(*cls, "BACKWARD"), rt::Dynamic(16));
}

} // namespace
} // namespace tweentest
