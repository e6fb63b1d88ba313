#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace {

using D = PxDirectionFlags;

// An object that was at (lastX, lastY) when its update began and is now at
// (x, y): what separation reads of the last step.
rt::Ref<PxObject> moved(double lastX, double lastY, double x, double y, double w = 10, double h = 10) {
    auto o = rt::make<PxObject>(x, y, w, h);
    o->last->set(lastX, lastY);
    return o;
}

rt::Ref<PxObject> floorAt(double y) {
    auto floor = rt::make<PxObject>(0, y, 100, 10);
    floor->immovable = true;
    return floor;
}

} // namespace

TEST(PxObjectSeparation, LandingOnAFloorOnlyWhenTheOverlapComesFromThisStep) {
    struct Case {
        double overlap; // how far the faller's bottom went into the floor
        bool separated;
    };
    // The faller moved 5 down: up to 5 + 0 + SEPARATE_BIAS = 9 is its own doing.
    for (Case c : {Case{3, true}, Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.overlap);
        auto floor = floorAt(100);
        const double y = 90 + c.overlap;
        auto faller = moved(20, y - 5, 20, y);
        faller->velocity->set_y(300);

        EXPECT_EQ(PxObject::separateY(faller.get(), floor.get()), c.separated);
        if (c.separated) {
            EXPECT_DOUBLE_EQ(faller->y, 90);
            EXPECT_DOUBLE_EQ(faller->velocity->y(), 0); // elasticity 0
            EXPECT_EQ(faller->touching, D::FLOOR);
            EXPECT_EQ(floor->touching, D::CEILING);
        } else {
            EXPECT_DOUBLE_EQ(faller->y, y);
            EXPECT_DOUBLE_EQ(faller->velocity->y(), 300);
            EXPECT_EQ(faller->touching, D::NONE);
            EXPECT_EQ(floor->touching, D::NONE);
        }
        EXPECT_DOUBLE_EQ(floor->y, 100);
    }
}

TEST(PxObjectSeparation, ElasticityDecidesHowEqualMassesLeaveAHeadOnHit) {
    struct Case {
        double elasticity, leftVelocity, rightVelocity;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, -100, 100}}) {
        SCOPED_TRACE(c.elasticity);
        // a moved 2 right, b 2 left; they now overlap by 1.
        auto a = moved(0, 0, 2, 0);
        auto b = moved(13, 0, 11, 0);
        a->velocity->set_x(100);
        b->velocity->set_x(-100);
        a->elasticity = b->elasticity = c.elasticity;

        EXPECT_TRUE(PxObject::separate(a.get(), b.get()));
        EXPECT_DOUBLE_EQ(a->x, 1.5);
        EXPECT_DOUBLE_EQ(b->x, 11.5);
        EXPECT_DOUBLE_EQ(a->velocity->x(), c.leftVelocity);
        EXPECT_DOUBLE_EQ(b->velocity->x(), c.rightVelocity);
        EXPECT_EQ(a->touching, D::RIGHT);
        EXPECT_EQ(b->touching, D::LEFT);
    }
}

TEST(PxObjectSeparation, ABodyOnAMovingPlatformIsCarriedByItsDragMode) {
    struct Case {
        CollisionDragMode mode;
        double x;
    };
    for (Case c : {Case{CollisionDragMode::DRAG_BY_IMMOVABLE, 14}, Case{CollisionDragMode::NO_DRAG, 10}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto platform = moved(0, 100, 4, 100, 100, 10); // slid 4 right
        platform->immovable = true;
        auto body = moved(10, 88, 10, 91); // came down 3, 1 into the platform
        body->collisionXDrag = c.mode;

        EXPECT_TRUE(PxObject::separate(body.get(), platform.get()));
        EXPECT_DOUBLE_EQ(body->y, 90);
        EXPECT_DOUBLE_EQ(body->x, c.x);
        EXPECT_TRUE(body->isTouching(D::FLOOR));
    }
}

TEST(PxObjectSeparation, NoOverlapIsCountedWhenTheRulesSayNot) {
    // Both moved 2 right and overlap: moving alike never separates.
    auto a = moved(0, 0, 2, 0), b = moved(8, 0, 10, 0);
    EXPECT_EQ(PxObject::computeOverlapX(a.get(), b.get()), 0);

    // b cannot be entered from the left.
    auto c = moved(0, 0, 2, 0), d = moved(11, 0, 11, 0);
    d->allowCollisions = D::ANY & ~D::LEFT;
    EXPECT_EQ(PxObject::computeOverlapX(c.get(), d.get()), 0);
    EXPECT_FALSE(PxObject::separateX(c.get(), d.get()));
    EXPECT_EQ(c->touching, D::NONE);
    EXPECT_DOUBLE_EQ(c->x, 2);

    // Two immovable objects are never separated.
    auto e = moved(0, 0, 2, 0), f = moved(11, 0, 11, 0);
    e->immovable = f->immovable = true;
    EXPECT_FALSE(PxObject::separate(e.get(), f.get()));
    EXPECT_EQ(e->touching, D::NONE);
}

TEST(PxObjectSeparation, TouchingFlagsFollowAnyOverlapWithoutMovingAnything) {
    // 20 into the floor after a 5 pixel step: too deep to separate, but it touches.
    auto floor = floorAt(100);
    auto faller = moved(20, 105, 20, 110);
    EXPECT_TRUE(PxObject::updateTouchingFlags(faller.get(), floor.get()));
    EXPECT_EQ(faller->touching, D::FLOOR);
    EXPECT_EQ(floor->touching, D::CEILING);
    EXPECT_DOUBLE_EQ(faller->y, 110);
}

TEST(PxObjectSeparation, ATilemapOnEitherSideIsHandedItsOwnTest) {
    auto tilemap = rt::make<PxBaseTilemap>();
    auto body = moved(0, 0, 0, 5);
    PxObject* map = tilemap.get();
    for (auto [first, second] : {std::pair{map, body.get()}, std::pair{body.get(), map}}) {
        try {
            PxObject::separate(first, second);
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_STREQ(e.what(), PxBaseTilemap::NOT_IMPLEMENTED);
        }
    }
}

TEST(PxObjectSeparation, AllowCollisionDragByMode) {
    auto carrier = rt::make<PxObject>(), rider = rt::make<PxObject>();
    rider->mass = 2;
    using M = CollisionDragMode;
    EXPECT_FALSE(PxObject::allowCollisionDrag(M::DRAG_BY_HEAVIER, rider.get(), carrier.get()));
    carrier->mass = 3;
    EXPECT_TRUE(PxObject::allowCollisionDrag(M::DRAG_BY_HEAVIER, rider.get(), carrier.get()));
    EXPECT_TRUE(PxObject::allowCollisionDrag(M::ALWAYS_DRAG, rider.get(), carrier.get()));
    EXPECT_FALSE(PxObject::allowCollisionDrag(M::DRAG_BY_IMMOVABLE, rider.get(), carrier.get()));
    // A carrier that does not move carries nobody.
    carrier->moves = false;
    EXPECT_FALSE(PxObject::allowCollisionDrag(M::ALWAYS_DRAG, rider.get(), carrier.get()));
}
