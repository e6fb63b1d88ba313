#include "TweenFixture.h"

#include "pixie/game/GameHarness.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/Error.h"

#include <utility>

namespace tweentest {
namespace {

TEST_F(TweenTest, TweensFinishingInOneFrameAreAllUpdatedBeforeAnyFinishes) {
    auto first = manager->num(0, 10, 1.0);
    auto second = manager->num(0, 20, 1.0);
    double secondSeen = -1;
    first->onComplete = [&](PxTween*) { secondSeen = second->value; };
    manager->update(1);
    EXPECT_EQ(secondSeen, 20);
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(TweenTest, TweensAddedByCallbacksRunThisFrameFromOnUpdateAndNextFrameFromOnComplete) {
    rt::Ref<NumTween> fromUpdate, fromComplete;
    auto host = manager->num(0, 1, 1.0);
    host->onUpdate = [&](PxTween*) {
        if (!fromUpdate) fromUpdate = manager->num(0, 1, 1.0);
    };
    host->onComplete = [&](PxTween*) { fromComplete = manager->num(0, 1, 1.0); };
    manager->update(0.5);
    ASSERT_TRUE(fromUpdate);
    EXPECT_EQ(fromUpdate->value, 0.5); // updated in the same pass, same elapsed
    manager->update(0.5);
    ASSERT_TRUE(fromComplete);
    EXPECT_EQ(fromComplete->_secondsSinceStart, 0);
    manager->update(0.25);
    EXPECT_EQ(fromComplete->value, 0.25);
}

TEST_F(TweenTest, ATweenCancellingItselfLetsTheFormerLastOneMissThePass) {
    auto a = manager->num(0, 1, 1.0);
    auto b = manager->num(0, 1, 1.0);
    auto c = manager->num(0, 1, 1.0);
    a->onUpdate = [](PxTween* self) { self->cancel(); };
    manager->update(0.5);
    EXPECT_FALSE(listed(a.get()));
    EXPECT_EQ(c->value, 0); // moved into a's place, which was already passed
    EXPECT_EQ(b->value, 0.5);
    EXPECT_EQ(manager->_tweens->at(0), c.get());
}

// The walk does not hold each tween it visits: a tween the list alone held,
// taken out by its own callback, must live to the end of the walk, and go
// then.
TEST_F(TweenTest, ATweenTakenOutByItsOwnCallbackLivesToTheEndOfTheWalk) {
    const std::pair<const char*, std::function<void(PxTweenManager&, PxTween*)>> cases[] = {
        {"cancel", [](PxTweenManager&, PxTween* self) { self->cancel(); }},
        {"remove", [](PxTweenManager& m, PxTween* self) { m.remove(self); }},
        {"clear", [](PxTweenManager& m, PxTween*) { m.clear(); }},
    };
    for (const auto& [name, takeOut] : cases) {
        SCOPED_TRACE(name);
        rt::Weak<PxTween> weak;
        bool aliveAfter = false;
        {
            auto t = manager->num(0, 1, 1.0);
            weak = t.get();
            t->onUpdate = [&, takeOut = takeOut](PxTween* self) {
                takeOut(*manager, self);
                aliveAfter = weak.lock() != nullptr;
            };
        }
        manager->update(0.5);
        EXPECT_TRUE(aliveAfter);
        EXPECT_EQ(weak.lock(), nullptr);
        EXPECT_EQ(manager->count(), 0);
    }
}

// The walk keeps what is taken out during it in the manager: a callback
// that lets go of the last handle on the manager must not cut it short.
TEST_F(TweenTest, AManagerLetGoByACallbackMidWalkLastsToTheWalksEnd) {
    auto own = rt::make<PxTweenManager>();
    const rt::Weak<PxTweenManager> weak(own.get());
    PxTweenManager* raw = own.get();
    auto first = raw->num(0, 1, 1.0);
    auto second = raw->num(0, 1, 1.0);
    raw->num(0, 1, 1.0); // moves into the first's place when it is cancelled
    first->onUpdate = [&](PxTween* self) {
        self->cancel();
        own = nullptr;
    };
    raw->update(0.5);
    EXPECT_EQ(second->value, 0.5); // the walk went on
    EXPECT_EQ(weak.lock(), nullptr);
}

// Taking tweens out, in any order, leaves the list as a search from the
// front would: the tween's first entry goes and the last entry takes its
// place, also for a tween listed twice and for entries put in the list
// directly.
TEST_F(TweenTest, TakingTweensOutLeavesTheListAsASearchFromTheFrontWould) {
    std::vector<rt::Ref<NumTween>> made;
    for (int i = 0; i < 8; ++i) made.push_back(manager->num(0, 1, 1.0));
    manager->addTween(made[2].get()); // listed twice
    manager->_tweens->push(made[5]); // put in directly, twice listed too
    manager->addTween(made[5].get()); // and a third time
    std::vector<PxTween*> expected;
    for (const rt::Ref<PxTween>& t : manager->_tweens->items) expected.push_back(t.get());

    const int order[] = {0, 2, 5, 7, 2, 5, 3, 1, 5, 6, 4, 0};
    for (int which : order) {
        SCOPED_TRACE(which);
        PxTween* tween = made[static_cast<size_t>(which)].get();
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] != tween) continue;
            expected[i] = expected.back();
            expected.pop_back();
            break;
        }
        manager->remove(tween, false);
        std::vector<PxTween*> listedNow;
        for (const rt::Ref<PxTween>& t : manager->_tweens->items) listedNow.push_back(t.get());
        ASSERT_EQ(listedNow, expected);
    }
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(TweenTest, RemoveWithoutDestroyKeepsATweenReadyToRunAgain) {
    auto t = timed(1, rt::newAnon({{"onComplete", note("complete")}}));
    manager->update(0.5);
    EXPECT_EQ(manager->remove(t.get(), false), t);
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(listed(t.get()));
    manager->addTween(t.get(), true);
    manager->update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(manager->remove(nullptr), nullptr);
    EXPECT_EQ(manager->addTween(nullptr), nullptr);
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(TweenTest, CompleteAllSkipsLoopsAndPausedTweensAndCompletesInTheNextUpdate) {
    auto once = timed(1, rt::newAnon({{"onComplete", note("once")}}));
    auto looping = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::LOOPING)}, {"onComplete", note("loop")}}));
    auto paused = timed(1, rt::newAnon({{"onComplete", note("paused")}}));
    auto backward = timed(1, rt::newAnon({{"type", rt::Dynamic(PxTween::PERSIST | PxTween::BACKWARD)}}));
    paused->set_active(false);
    manager->completeAll();
    EXPECT_TRUE(once->finished);
    EXPECT_EQ(once->scale, 1);
    EXPECT_EQ(backward->scale, 0);
    EXPECT_FALSE(looping->finished);
    EXPECT_FALSE(paused->finished);
    EXPECT_TRUE(log.empty());
    manager->update(0.001);
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
}

TEST_F(TweenTest, TweensOfAnObjectAreFoundByObjectAndFieldPath) {
    auto target = rt::make<TweenTarget>();
    rt::Dynamic sprite(target);
    rt::Dynamic scale(target->scale.ref());
    auto viaPath = manager->tween(sprite, rt::newAnon({{"scale.x", rt::Dynamic(2)}}));
    auto direct = manager->tween(scale, rt::newAnon({{"x", rt::Dynamic(3)}}));
    auto other = manager->tween(sprite, rt::newAnon({{"x", rt::Dynamic(5)}}));
    auto colour = manager->color(target.get(), 1.0, 0xFF000000, 0xFFFFFFFF);
    auto number = manager->num(0, 1);

    struct Case {
        rt::Dynamic object;
        std::optional<std::string> field;
        bool viaPath, direct, colour;
    };
    const Case cases[] = {
        {sprite, std::nullopt, true, false, true},
        {scale, std::nullopt, true, true, false},
        {scale, "x", true, true, false},
        {sprite, "x", false, false, false},
        {sprite, "color", false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viaPath->isTweenOf(c.object, c.field), c.viaPath) << c.field.value_or("-");
        EXPECT_EQ(direct->isTweenOf(c.object, c.field), c.direct) << c.field.value_or("-");
        EXPECT_EQ(colour->isTweenOf(c.object, c.field), c.colour) << c.field.value_or("-");
        EXPECT_FALSE(number->isTweenOf(c.object, c.field));
    }

    // A path that resolves to nothing cancels nothing, silently.
    manager->cancelTweensOf(sprite, rt::make<rt::Array>(rt::Array{rt::Dynamic("label.x"), rt::Dynamic("nope.x")}));
    EXPECT_EQ(manager->count(), 5);
    manager->cancelTweensOf(sprite, rt::make<rt::Array>(rt::Array{rt::Dynamic("scale.x")}));
    EXPECT_FALSE(listed(viaPath.get()));
    EXPECT_FALSE(listed(direct.get()));
    EXPECT_TRUE(listed(other.get()));
    PxTween::cancelTweensOf(sprite);
    EXPECT_EQ(manager->count(), 1);
    EXPECT_TRUE(listed(number.get()));

    EXPECT_EQ(errorOf([] { PxTween::completeTweensOf(rt::Dynamic()); }),
              "Cannot cancel tween variables of an object that is null.");
}

TEST_F(TweenTest, CompletingATweenOfAnObjectEndsItAtItsTargetAndThenStartsItsChain) {
    auto target = rt::make<TweenTarget>();
    auto moving = manager->tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(10)}}));
    auto after = timed(1, rt::newAnon({{"onStart", note("after")}}));
    moving->then(after.get());
    PxTween::completeTweensOf(rt::Dynamic(target), rt::make<rt::Array>(rt::Array{rt::Dynamic("x")}));
    EXPECT_EQ(target->x, 10);
    manager->update(0.5); // finishes the completed tween; the chain starts
    EXPECT_TRUE(log.empty());
    manager->update(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(TweenTest, ErrorsOfATweenPassThroughTheUpdateUnchanged) {
    auto target = rt::make<TweenTarget>();
    manager->tween(rt::Dynamic(target), rt::newAnon({{"label", rt::Dynamic(1)}}));
    EXPECT_THROW(manager->update(0.1), rt::Error);
}

// The global manager belongs to the running game: a state switch destroys
// every tween in it, persistent ones included, without calling anything.
class TweenStateSwitchTest : public gametest::GameHarness {};

TEST_F(TweenStateSwitchTest, AStateSwitchDestroysEveryTweenWithoutCallbacks) {
    start<PxState>();
    frame(17);
    int calls = 0;
    PxTween::TweenCallback count = [&](PxTween*) { ++calls; };
    rt::Dynamic options = rt::newAnon({{"type", rt::Dynamic(PxTween::PERSIST)},
                                       {"onComplete", rt::toDynamic(count)},
                                       {"onUpdate", rt::toDynamic(count)}});
    auto persistent = PxTween::num(0, 1, 0.01, options);
    auto chained = PxTween::num(0, 1, 1.0);
    auto target = rt::make<TweenTarget>();
    auto moving = PxTween::tween(rt::Dynamic(target), rt::newAnon({{"x", rt::Dynamic(100)}}), 1.0);
    moving->then(chained.get());
    frame(17); // the persistent tween completes and stays listed
    EXPECT_EQ(calls, 1);
    const double xBefore = target->x;

    PxG::switchState(rt::make<PxState>());
    frame(17);
    EXPECT_EQ(PxTween::globalManager->count(), 0);
    EXPECT_FALSE(persistent->onComplete);
    EXPECT_FALSE(persistent->active);
    EXPECT_EQ(moving->_chainedTweens, nullptr);
    frame(17);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target->x, xBefore);
    EXPECT_FALSE(chained->active);
}

} // namespace
} // namespace tweentest
