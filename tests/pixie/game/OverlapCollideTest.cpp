/*
 * Checks how PxG::overlap and PxG::collide find, report and separate objects, and at the end how
 * the version text is built. The collision tests place 10 by 10 objects with a chosen last
 * position in a running state, then call one of the two functions directly or through the class
 * registry. The fixture runs one frame beforehand, since the calls depend on a current state and
 * on world bounds that fit the game.
 */
#include "pixie/game/GameHarness.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxVersion.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace {

class ArenaState : public PxState {
    PX_CLASS(ArenaState, PxState)
};

// Moved from (lastX, y) to (x, y) in its last update.
rt::Ref<PxObject> moving(double lastX, double x, double y) {
    auto o = rt::make<PxObject>(x, y, 10, 10);
    o->last->set(lastX, y);
    return o;
}

struct OverlapCollideTest : gametest::GameHarness {
    void SetUp() override {
        // The base has to run first: start() adds the game to the stage that it creates.
        GameHarness::SetUp();
        start<ArenaState>();
        frame(20); // the state exists and worldBounds follow the game size
    }
    PxState* arena() { return state<ArenaState>(); }
};

} // namespace

PX_REGISTER(ArenaState, "test.game.ArenaState") {}

TEST_F(OverlapCollideTest, CollideWithNoArgumentsSeparatesTheCurrentStatesMembers) {
    // a covers 102 to 112 and b 111 to 121, an overlap of 1. They moved 2 towards each other, so
    // each gives way by half: a to 101.5 and b to 111.5.
    auto a = moving(100, 102, 100), b = moving(113, 111, 100);
    arena()->add(a.get());
    arena()->add(b.get());
    EXPECT_TRUE(PxG::collide());
    EXPECT_DOUBLE_EQ(a->x, 101.5);
    EXPECT_DOUBLE_EQ(b->x, 111.5);
    // Separated, they no longer count.
    a->last->set(a->x, a->y);
    b->last->set(b->x, b->y);
    // a now ends at 101.5 + 10 = 111.5, exactly where b begins; touching edges are no overlap.
    EXPECT_FALSE(PxG::collide());
}

TEST_F(OverlapCollideTest, AGroupAgainstItselfIsTheOneArgumentCall) {
    auto group = rt::make<PxGroup>();
    auto a = moving(100, 100, 100), b = moving(105, 105, 100);
    group->add(a);
    group->add(b);
    int notified = 0;
    rt::Callback<void(PxObject*, PxObject*)> count = [&](PxObject*, PxObject*) { ++notified; };
    EXPECT_TRUE(PxG::overlap(group.get(), group.get(), count));
    // How often a pair is reported is left open; both forms must merely agree and report it at
    // least once.
    const int twice = notified;
    notified = 0;
    EXPECT_TRUE(PxG::overlap(group.get(), nullptr, count));
    EXPECT_EQ(notified, twice);
    EXPECT_GE(notified, 1);
}

TEST_F(OverlapCollideTest, ObjectsOutsideTheWorldBoundsAreNotTested) {
    // The two overlap by 5, so only their place outside the bounds can make the result false.
    auto a = moving(-200, -200, -200), b = moving(-195, -195, -200);
    EXPECT_FALSE(PxG::overlap(a.get(), b.get()));
    // Widened bounds take them in.
    PxG::worldBounds->set(-1000, -1000, 3000, 3000);
    EXPECT_TRUE(PxG::overlap(a.get(), b.get()));
    PxG::worldBounds->set(-10, -10, PxG::width + 20, PxG::height + 20);
}

TEST_F(OverlapCollideTest, AnOverlapStartedInsideACallbackIsRefusedAndLaterCallsStillWork) {
    auto a = moving(100, 100, 100), b = moving(105, 105, 100);
    std::string error;
    // The error is caught inside the callback, so the outer overlap runs to its end and still
    // returns true.
    rt::Callback<void(PxObject*, PxObject*)> nested = [&](PxObject* x, PxObject* y) {
        try {
            PxG::collide(x, y);
        } catch (const rt::Error& e) {
            error = e.what();
        }
    };
    EXPECT_TRUE(PxG::overlap(a.get(), b.get(), nested));
    EXPECT_EQ(error, PxG::NESTED_OVERLAP_ERROR);

    // A callback that throws out of the call leaves nothing locked.
    rt::Callback<void(PxObject*, PxObject*)> failing = [](PxObject*, PxObject*) { throw rt::Error("boom"); };
    EXPECT_THROW(PxG::overlap(a.get(), b.get(), failing), rt::Error);
    EXPECT_TRUE(PxG::overlap(a.get(), b.get()));
}

TEST_F(OverlapCollideTest, ScriptsCallOverlapByNameWithFunctionValues) {
    auto a = moving(100, 100, 100), b = moving(105, 105, 100);
    int notified = 0;
    rt::Callback<void(PxObject*, PxObject*)> count = [&](PxObject*, PxObject*) { ++notified; };
    rt::Dynamic overlap = rt::getStatic(*rt::findClass("pixie.PxG"), "overlap");
    ASSERT_TRUE(overlap.isFunction());
    rt::Dynamic args[] = {rt::Dynamic(a.get()), rt::Dynamic(b.get()), rt::Dynamic(count.function())};
    EXPECT_EQ(overlap.asFunction()->call(rt::Args(args, 3)), rt::Dynamic(true));
    EXPECT_EQ(notified, 1);
}

TEST(PxVersion, TextWithAndWithoutACommit) {
    PxG::staticInit();
    // sha is static and shared, so the built-in value is kept here and put back at the end.
    const std::string built = PxVersion::sha;
    PxVersion::sha = "";
    EXPECT_EQ(PxG::VERSION->toString(), "Vantorhelm 5.0.0");
    // Ten characters go in and only the first seven appear in the text.
    PxVersion::sha = "0123456789";
    EXPECT_EQ(PxG::VERSION->toString(), "Vantorhelm 5.0.0@0123456");
    PxVersion::sha = built;
}
