#include "pixie/path/PxPath.h"

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/SpriteFixture.h"
#include "pixie/util/PxAxes.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Nodes = PxPath::Nodes;

Nodes points(std::initializer_list<std::pair<double, double>> xy) {
    Nodes nodes;
    for (auto [x, y] : xy) nodes.push_back(PxPoint::get(x, y));
    return nodes;
}

// A path on a zero-sized object (its centre is its corner) at the origin.
struct Follower {
    rt::Ref<PxObject> object = rt::make<PxObject>(0, 0, 0, 0);
    rt::Ref<PxPath> path = rt::make<PxPath>();
    int completions = 0;
    Follower() {
        object->set_path(path);
        path->onComplete = [this](PxPath*) { ++completions; };
    }
    void frames(int n, double elapsed = 0.05) {
        for (int i = 0; i < n; ++i) object->update(elapsed);
    }
};

} // namespace

TEST(PxPath, ForwardEndsOnTheLastNodeStoppedAndCompletesOnce) {
    Follower f;
    f.path->start(points({{0, 0}, {10, 0}, {10, 10}}), 100);
    f.frames(20);
    EXPECT_TRUE(f.path->finished);
    EXPECT_FALSE(f.path->active);
    EXPECT_EQ(f.path->nodeIndex, 2);
    EXPECT_DOUBLE_EQ(f.object->x, 10);
    EXPECT_DOUBLE_EQ(f.object->y, 10);
    EXPECT_EQ(f.object->velocity.x(), 0);
    EXPECT_EQ(f.object->velocity.y(), 0);
    EXPECT_EQ(f.completions, 1);
    // On the way down the second leg it faced down.
    EXPECT_EQ(f.path->angle, 90);
}

// Each mode's node order from its start over three nodes, and where
// onComplete ran (an end, a wrap or a turn).
TEST(PxPath, ModesVisitTheirNodesInOrder) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<int32_t> indices; // the start, then after each advance
        std::vector<int> completions; // cumulative, after each advance
        bool finished;
    };
    const Case cases[] = {
        {"FORWARD", PxPath::FORWARD, {0, 1, 2, 2}, {0, 0, 1}, true},
        {"BACKWARD", PxPath::BACKWARD, {2, 1, 0, 0}, {0, 0, 1}, true},
        {"LOOP_FORWARD", PxPath::LOOP_FORWARD, {0, 1, 2, 0, 1}, {0, 0, 1, 1}, false},
        {"LOOP_BACKWARD", PxPath::LOOP_BACKWARD, {2, 1, 0, 2, 1}, {0, 0, 1, 1}, false},
        {"YOYO", PxPath::YOYO, {0, 1, 2, 1, 0, 1}, {0, 0, 1, 1, 2}, false},
        {"unknown mode", 7, {0, 1, 2, 2}, {0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        Follower f;
        f.path->start(points({{0, 0}, {10, 0}, {20, 0}}), 100, c.mode);
        std::vector<int32_t> seen{f.path->nodeIndex};
        std::vector<int> done;
        for (size_t i = 1; i < c.indices.size(); ++i) {
            f.path->advancePath(false);
            seen.push_back(f.path->nodeIndex);
            done.push_back(f.completions);
        }
        EXPECT_EQ(seen, c.indices) << c.name;
        EXPECT_EQ(done, c.completions) << c.name;
        EXPECT_EQ(f.path->finished, c.finished) << c.name;
    }
    const rt::ClassInfo* cls = rt::findClass("pixie.path.PxPath");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(rt::getStatic(*cls, "YOYO").asInt(), 4096);
    EXPECT_EQ(rt::getStatic(*cls, "LOOP_BACKWARD").asInt(), 256);
}

TEST(PxPath, AYoyoOfOneNodeStaysOnItAndTurnsEachTime) {
    Follower f;
    f.path->start(points({{5, 5}}), 100, PxPath::YOYO);
    std::vector<int32_t> incs;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(f.path->advancePath(true), nullptr);
        EXPECT_EQ(f.path->nodeIndex, 0);
        incs.push_back(f.path->_inc);
    }
    EXPECT_EQ(incs, (std::vector<int32_t>{-1, 1, -1, 1}));
    EXPECT_EQ(f.completions, 4);
    EXPECT_DOUBLE_EQ(f.object->x, 5); // snapped onto the node
    f.frames(10);
    EXPECT_FALSE(f.path->finished);
}

TEST(PxPath, AxesXMeasuresAndSteersAlongXOnly) {
    Follower f;
    f.path->axes = PxAxes::X;
    f.path->start(points({{3, 1000}, {50, -1000}}), 100);
    f.object->velocity.set(0, 7);
    // 3 along x is within one 5-pixel step, however far the node is in y.
    f.path->update(0.05);
    EXPECT_EQ(f.path->nodeIndex, 1);
    EXPECT_DOUBLE_EQ(f.object->x, 3); // the snap moved only x
    EXPECT_DOUBLE_EQ(f.object->y, 0);
    EXPECT_EQ(f.object->velocity.x(), 100);
    EXPECT_EQ(f.object->velocity.y(), 7);
    f.frames(5);
    EXPECT_EQ(f.object->velocity.y(), 7);
    EXPECT_FALSE(f.path->finished);
}

TEST(PxPath, SteeringTowardsADiagonalNodeAndRotating) {
    Follower f;
    f.path->start(points({{0, 0}, {30, 40}}), 10, PxPath::FORWARD, true);
    f.path->angleOffset = 90;
    f.object->angularVelocity = 5;
    f.path->update(0.05);
    EXPECT_NEAR(f.object->velocity.x(), 6, 1e-12);
    EXPECT_NEAR(f.object->velocity.y(), 8, 1e-12);
    const double degrees = std::atan2(8.0, 6.0) * 180 / std::numbers::pi;
    EXPECT_NEAR(f.path->angle, degrees, 1e-9);
    EXPECT_NEAR(f.object->angle, degrees + 90, 1e-9);
    EXPECT_EQ(f.object->angularVelocity, 0);
}

TEST(PxPath, StartCopiesTheNodesAndKeepsTheSpeedPositive) {
    Nodes mine = points({{1, 2}, {3, 4}});
    auto path = rt::make<PxPath>();
    path->start(mine, -40);
    EXPECT_EQ(path->speed, 40);
    EXPECT_TRUE(path->active);
    ASSERT_EQ(path->_nodes.size(), 2u);
    EXPECT_NE(path->_nodes[0], mine[0]);
    mine[0]->set(9, 9);
    EXPECT_EQ(path->_nodes[0]->x(), 1);
    // Destroying the path gives its own points back, never the caller's.
    path->destroy();
    EXPECT_FALSE(mine[0]->_inPool);
    EXPECT_TRUE(path->_nodes.empty());

    auto shared = rt::make<PxPath>();
    shared->start(mine, 10, PxPath::FORWARD, false, true);
    EXPECT_EQ(shared->_nodes[1], mine[1]);
    // Starting on an empty list leaves the path idle.
    EXPECT_FALSE(rt::make<PxPath>()->start(Nodes{}, 10)->active);
}

TEST(PxPath, NodeListEdits) {
    auto path = rt::make<PxPath>();
    path->add(0, 0)->add(2, 0)->addAt(1, 0, 1)->addAt(9, 9, 99)->addAt(-1, -1, -1);
    auto xs = [&] {
        std::vector<double> out;
        for (auto& n : path->_nodes) out.push_back(n->x());
        return out;
    };
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 9}));
    auto mine = PxPoint::get(5, 5);
    path->addPointAt(mine, 0, true)->addPoint(mine);
    EXPECT_EQ(path->head(), mine);
    EXPECT_NE(path->tail(), mine);
    EXPECT_EQ(path->remove(mine), mine);
    EXPECT_EQ(path->remove(mine), nullptr);

    // removeAt: at or past the last index the last node goes and nothing
    // is returned; before it the node itself is returned.
    struct Case {
        int32_t index;
        bool returned;
        std::vector<double> left;
    };
    const Case cases[] = {
        {4, false, {0, 1, 2, 9}}, {3, false, {0, 1, 2}}, {9, false, {0, 1}}, {-1, false, {0, 1}}, {0, true, {1}},
    };
    for (const Case& c : cases) {
        PxPath::PointRef removed = path->removeAt(c.index);
        EXPECT_EQ(removed != nullptr, c.returned) << c.index;
        EXPECT_EQ(xs(), c.left) << c.index;
    }
    path->removeAt(0);
    EXPECT_EQ(path->removeAt(0), nullptr);
    EXPECT_EQ(path->head(), nullptr);
    EXPECT_EQ(path->tail(), nullptr);
}

TEST(PxPath, TheObjectIsImmovableOnlyWhileFollowing) {
    Follower f;
    f.path->start(points({{0, 0}, {10, 0}}), 100);
    f.path->set_immovable(true);
    EXPECT_FALSE(f.object->immovable); // not before the first update
    f.frames(1);
    EXPECT_TRUE(f.object->immovable);
    f.frames(10);
    EXPECT_TRUE(f.path->finished);
    EXPECT_FALSE(f.object->immovable);

    f.path->restart();
    f.frames(1);
    EXPECT_TRUE(f.object->immovable);
    // A restart while following, then cancel: the object's own flag returns.
    f.path->restart();
    f.frames(1);
    f.object->velocity.set(3, 3);
    f.path->cancel();
    EXPECT_FALSE(f.object->immovable);
    EXPECT_EQ(f.object->velocity.x(), 0);
    EXPECT_EQ(f.object->velocity.y(), 0);

    // Switched while following.
    f.path->restart();
    f.frames(1);
    f.path->set_immovable(false);
    EXPECT_FALSE(f.object->immovable);
    f.path->set_immovable(true);
    EXPECT_TRUE(f.object->immovable);
}

TEST(PxPath, NoNodeAtTheIndexSkipsTheSteering) {
    Follower f;
    f.path->start(points({{0, 0}, {10, 0}}), 100);
    f.path->set_nodes(Nodes{});
    f.object->velocity.set(3, 4);
    f.frames(2);
    EXPECT_EQ(f.object->velocity.x(), 3);
    EXPECT_DOUBLE_EQ(f.object->x, 0.3);
    // setNode on an empty list ends the path without touching the object.
    f.path->setNode(5);
    EXPECT_TRUE(f.path->finished);
}

using PxPathOnSprites = pixietest::SpriteFixture;

TEST_F(PxPathOnSprites, ASpriteFollowsItsPathThroughItsUpdate) {
    auto sprite = rt::make<PxSprite>(0, 0);
    sprite->makeGraphic(10, 10);
    auto path = rt::make<PxPath>();
    sprite->set_path(path);
    path->start(points({{5, 5}, {105, 5}, {105, 55}}), 200);
    for (int i = 0; i < 5; ++i) sprite->update(0.05);
    // Half way along the first leg, its centre on the line.
    EXPECT_NEAR(sprite->x, 50, 1e-9);
    EXPECT_NEAR(sprite->y, 0, 1e-9);
    for (int i = 0; i < 40; ++i) sprite->update(0.05);
    EXPECT_TRUE(path->finished);
    EXPECT_NEAR(sprite->x, 100, 1e-9);
    EXPECT_NEAR(sprite->y, 50, 1e-9);
}
