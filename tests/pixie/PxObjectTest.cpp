#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxObjectStep.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/group/PxGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/path/PxPath.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Callback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace pxobjecttest {

using rt::Dynamic;

namespace {

using D = PxDirectionFlags;

// Hears the virtual setters, so tests can tell they ran.
class Watched : public PxObject {
public:
    using PxObject::PxObject;
    std::vector<std::string> calls;
    double set_x(double v) override {
        calls.push_back("x");
        return PxObject::set_x(v);
    }
    double set_angle(double v) override {
        calls.push_back("angle");
        return PxObject::set_angle(v);
    }
};

// Records when it is updated, relative to the object's motion.
class RecordingPath : public PxPath {
public:
    std::vector<double> seenX;
    void update(double) override {
        if (PxObject* o = get_object()) seenX.push_back(o->x);
    }
};

struct PxObjectOnCamera : ::testing::Test {
    rt::Ref<PxCamera> camera;
    void SetUp() override {
        PxG::staticInit();
        PxG::width = 1280;
        PxG::height = 720;
        camera = rt::make<PxCamera>(0, 0, 100, 100);
        PxG::camera = camera;
    }
    void TearDown() override { PxG::camera = nullptr; }
};

} // namespace

TEST(PxObject, NewObjectDefaults) {
    auto o = rt::make<PxObject>(10, 20, 30, 40);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->width, 30);
    EXPECT_EQ(o->height, 40);
    EXPECT_EQ(o->pixieType, PxBasic::TYPE_OBJECT);
    EXPECT_EQ(o->last->x(), 10);
    EXPECT_EQ(o->last->y(), 20);
    EXPECT_EQ(o->scrollFactor->x(), 1);
    EXPECT_EQ(o->scrollFactor->y(), 1);
    EXPECT_EQ(o->maxVelocity->x(), 10000);
    EXPECT_EQ(o->maxVelocity->y(), 10000);
    EXPECT_EQ(o->allowCollisions, D::ANY);
    EXPECT_TRUE(o->get_solid());
    EXPECT_EQ(o->collisionXDrag, CollisionDragMode::DRAG_BY_IMMOVABLE);
    EXPECT_TRUE(o->get_collisonXDrag());
    EXPECT_EQ(o->collisionYDrag, CollisionDragMode::NO_DRAG);
    EXPECT_EQ(o->health, 1);
    EXPECT_EQ(o->mass, 1);
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
    EXPECT_EQ(o->pixelPerfectPosition, PxObject::defaultPixelPerfectPosition);
    // Every point is a distinct pooled point, never weak.
    for (PxPoint* p : {o->velocity.get(), o->acceleration.get(), o->drag.get(), o->maxVelocity.get(), o->last.get(),
                       o->scrollFactor.get(), o->_point.get()})
        EXPECT_FALSE(p->_weak);
}

TEST(PxObject, ReflectionSeesFieldsPropertiesAndSetters) {
    auto o = rt::make<Watched>();
    const rt::ClassInfo& cls = PxObject::staticClass();
    EXPECT_EQ(cls.name(), "pixie.PxObject");
    // Scripts list the fields in declaration order.
    auto fields = cls.instanceFields();
    auto at = [&](const char* name) { return std::find(fields.begin(), fields.end(), name) - fields.begin(); };
    const char* order[] = {"x", "y", "width", "height", "pixelPerfectRender", "angle", "scrollFactor",
                           "velocity", "last", "health", "touching", "allowCollisions", "path", "_point", "_rect"};
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
    EXPECT_LT(at("_rect"), static_cast<long>(fields.size()));

    rt::setProperty(o.get(), "x", Dynamic(5));
    rt::setField(o.get(), "x", Dynamic(6)); // the plain write skips the setter
    EXPECT_EQ(o->calls, std::vector<std::string>{"x"});
    EXPECT_EQ(o->x, 6);

    // The nullable render flag travels as null, true or false.
    EXPECT_TRUE(rt::getProperty(o.get(), "pixelPerfectRender").isNull());
    rt::setProperty(o.get(), "pixelPerfectRender", Dynamic(true));
    EXPECT_EQ(o->pixelPerfectRender, std::optional<bool>(true));
    rt::setProperty(o.get(), "pixelPerfectRender", Dynamic());
    EXPECT_FALSE(o->pixelPerfectRender.has_value());

    rt::setProperty(o.get(), "solid", Dynamic(false));
    EXPECT_EQ(o->allowCollisions, D::NONE);
    rt::setProperty(o.get(), "collisonXDrag", Dynamic(false));
    EXPECT_EQ(o->collisionXDrag, CollisionDragMode::NO_DRAG);
    EXPECT_EQ(rt::getStatic(cls, "WALL").asInt(), 0x0011);
    // A script sets the drag mode from the named constants.
    const rt::ClassInfo* dragModes = rt::findClass("pixie.CollisionDragMode");
    ASSERT_NE(dragModes, nullptr);
    const std::pair<const char*, CollisionDragMode> modes[] = {
        {"NO_DRAG", CollisionDragMode::NO_DRAG},
        {"ALWAYS_DRAG", CollisionDragMode::ALWAYS_DRAG},
        {"DRAG_BY_IMMOVABLE", CollisionDragMode::DRAG_BY_IMMOVABLE},
        {"DRAG_BY_HEAVIER", CollisionDragMode::DRAG_BY_HEAVIER},
    };
    for (const auto& [name, mode] : modes) {
        EXPECT_TRUE(rt::setField(o.get(), "collisionYDrag", rt::getStatic(*dragModes, name))) << name;
        EXPECT_EQ(o->collisionYDrag, mode) << name;
    }

    const std::vector<Dynamic> args{Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4)};
    auto made = rt::cast<PxObject>(cls.create(args));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_height(), 4);
}

// One update from rest at x = 0 along the x axis.
TEST(PxObject, MotionStepIntegratesHalfBeforeAndHalfAfter) {
    struct Case {
        double velocity, acceleration, drag, max, elapsed;
        double expectedX, expectedVelocity;
    };
    const Case cases[] = {
        {100, 0, 0, 10000, 0.5, 50, 100},  // constant speed
        {0, 10, 0, 10000, 1, 5, 10},       // half the change before the step
        {100, 0, 50, 10000, 1, 75, 50},    // drag: 100 → 50, position by the mean
        {20000, 0, 0, 0, 1, 20000, 20000}, // max 0 is no limit
        {0, 100, 0, 40, 1, 20, 40},        // the limit caps the change too
    };
    for (const Case& c : cases) {
        auto o = rt::make<PxObject>();
        o->velocity->set(c.velocity, 0);
        o->acceleration->set(c.acceleration, 0);
        o->drag->set(c.drag, 0);
        o->maxVelocity->set(c.max, 0);
        o->update(c.elapsed);
        EXPECT_DOUBLE_EQ(o->x, c.expectedX) << c.velocity << " " << c.acceleration << " " << c.drag;
        EXPECT_DOUBLE_EQ(o->velocity->x(), c.expectedVelocity);
        EXPECT_EQ(o->y, 0);
    }
}

// The step's shortcut for a velocity that only speeds up within its limit
// must answer what the velocity rule answers, to the bit, for every value
// the rule can meet: signed zeros, NaN, infinities, limits of 0 (none),
// below 0 and NaN, sums that land on or past a limit. A velocity at rest
// within its limit keeps the half change of 0 the step has always given
// it (an infinite one under an infinite limit too, where the rule's
// difference would be NaN).
TEST(PxObject, TheStepsHalfChangeIsTheVelocityRulesToTheBit) {
    const double nan = std::nan(""), inf = INFINITY;
    const double velocities[] = {0, -0.0, 1, -1, 30, -150, 9990, 10000, 1e6, inf, -inf, nan};
    const double accelerations[] = {0, -0.0, 50, -300, 550, 900, 1e9, nan, inf};
    const double drags[] = {0, -0.0, 25, nan};
    const double limits[] = {10000, 100, 0, -0.0, -5, nan, inf};
    const double steps[] = {1.0 / 60, 1.0 / 30, 0, 2};
    for (double v : velocities)
        for (double a : accelerations)
            for (double d : drags)
                for (double max : limits)
                    for (double e : steps) {
                        const double rule = pxstep::steady(v, a, d, max)
                                                ? 0.0
                                                : (PxVelocity::computeVelocity(v, a, d, max, e) - v) * 0.5;
                        const double step = pxstep::halfChange(v, a, d, max, e);
                        ASSERT_EQ(std::bit_cast<uint64_t>(step), std::bit_cast<uint64_t>(rule))
                            << "v " << v << ", a " << a << ", drag " << d << ", max " << max << ", elapsed " << e;
                    }
}

TEST(PxObject, AngularMotionStoresTheAngleThroughItsSetter) {
    auto o = rt::make<Watched>();
    o->calls.clear();
    o->angularAcceleration = 10;
    o->update(1);
    EXPECT_DOUBLE_EQ(o->angle, 5);
    EXPECT_DOUBLE_EQ(o->angularVelocity, 10);
    EXPECT_EQ(o->calls, (std::vector<std::string>{"angle", "x"}));
}

TEST(PxObject, UpdateShiftsContactsAndRemembersTheStartEvenWithoutMoving) {
    auto o = rt::make<PxObject>(3, 4);
    o->velocity->set(100, 100);
    o->set_moves(false);
    o->touching = D::FLOOR;
    o->update(1);
    EXPECT_EQ(o->x, 3);
    EXPECT_EQ(o->wasTouching, D::FLOOR);
    EXPECT_EQ(o->touching, D::NONE);

    o->set_moves(true);
    o->update(0.5);
    EXPECT_EQ(o->last->x(), 3); // the position before this update's step
    EXPECT_EQ(o->x, 53);
}

TEST(PxObject, ContactQueries) {
    auto o = rt::make<PxObject>();
    o->touching = D::FLOOR;
    EXPECT_TRUE(o->justTouched(D::FLOOR));
    o->update(0); // the contact carries into the next frame
    o->touching = D::FLOOR;
    EXPECT_FALSE(o->justTouched(D::FLOOR));
    EXPECT_TRUE(o->isTouching(D::FLOOR));
    o->touching = D::LEFT;
    EXPECT_FALSE(o->isTouching(D::WALL)); // needs both sides
    o->touching = D::WALL;
    EXPECT_TRUE(o->isTouching(D::WALL));
}

TEST(PxObject, HurtKillsAtZero) {
    auto a = rt::make<PxObject>();
    a->hurt(1);
    EXPECT_EQ(a->health, 0);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(a->alive);
    auto b = rt::make<PxObject>();
    b->hurt(0.5);
    EXPECT_TRUE(b->alive);
    b->hurt(0.5);
    EXPECT_FALSE(b->alive);
    auto c = rt::make<PxObject>();
    c->hurt(-2); // heals, without a cap
    EXPECT_EQ(c->health, 3);
}

TEST(PxObject, ResetPlacesAndRevives) {
    auto o = rt::make<PxObject>(1, 1);
    o->velocity->set(5, 5);
    o->touching = o->wasTouching = D::ANY;
    o->kill();
    o->reset(40, 50);
    EXPECT_EQ(o->x, 40);
    EXPECT_EQ(o->last->y(), 50);
    EXPECT_EQ(o->velocity->x(), 0);
    EXPECT_EQ(o->touching, D::NONE);
    EXPECT_EQ(o->wasTouching, D::NONE);
    EXPECT_TRUE(o->exists);
    EXPECT_TRUE(o->alive);
}

TEST(PxObject, BoundsHelpers) {
    auto o = rt::make<PxObject>(10, 20, 30, 40);
    auto mid = o->getMidpoint();
    EXPECT_EQ(mid->x(), 25);
    EXPECT_EQ(mid->y(), 40);
    mid->put();
    auto box = o->getHitbox();
    EXPECT_TRUE(box->equals(PxRect::weak(10, 20, 30, 40)));
    o->set_angle(90);
    o->getRotatedBounds(box); // written into the caller's rectangle
    EXPECT_NEAR(box->x, 10 - 40, 1e-9);
    EXPECT_NEAR(box->width, 40, 1e-9);
    EXPECT_NEAR(box->height, 30, 1e-9);
    box->put();
}

TEST(PxObject, ScreenCenterAndWorldBounds) {
    PxG::staticInit();
    PxG::width = 1280;
    PxG::height = 720;
    auto o = rt::make<PxObject>(7, 7, 100, 20);
    o->screenCenter(PxAxes::Y);
    EXPECT_EQ(o->x, 7);
    EXPECT_EQ(o->y, 350);
    o->screenCenter();
    EXPECT_EQ(o->x, 590);

    PxG::worldBounds->set(-10, -10, 1300, 740);
    o->setPosition(-110, 0); // right edge exactly on the world's left edge
    EXPECT_FALSE(o->inWorldBounds());
    o->setPosition(-109.5, 0);
    EXPECT_TRUE(o->inWorldBounds());
}

TEST_F(PxObjectOnCamera, ScreenPositionRoundsThePositionButNotTheScroll) {
    auto o = rt::make<PxObject>(10.7, 3.2, 5, 5);
    o->pixelPerfectPosition = true;
    camera->scroll->set(0.5, 100);
    auto p = o->getScreenPosition();
    EXPECT_DOUBLE_EQ(p->x(), 9.5);
    EXPECT_DOUBLE_EQ(p->y(), -97);

    o->scrollFactor->set(0, 0);
    o->pixelPerfectPosition = false;
    o->getScreenPosition(p, camera.get());
    EXPECT_DOUBLE_EQ(p->x(), 10.7);
    EXPECT_DOUBLE_EQ(p->y(), 3.2);
    p->put();
}

TEST_F(PxObjectOnCamera, OnScreenNeedsMoreThanTouchingAViewEdge) {
    struct Case {
        double x, y;
        bool onScreen;
    };
    // A 10×10 box against the 100×100 view.
    const Case cases[] = {
        {-10, 50, false}, {-9.9, 50, true}, {100, 50, false}, {99.9, 50, true},
        {50, -10, false}, {50, 100, false}, {50, 99.9, true}, {0, 0, true},
    };
    auto o = rt::make<PxObject>(0, 0, 10, 10);
    for (const Case& c : cases) {
        o->setPosition(c.x, c.y);
        EXPECT_EQ(o->isOnScreen(), c.onScreen) << c.x << ", " << c.y;
    }
    camera->scroll->set(50, 0);
    o->setPosition(140, 50); // screen x 90
    EXPECT_TRUE(o->isOnScreen(camera.get()));
}

TEST_F(PxObjectOnCamera, BoundingBoxFollowsTheRenderSnapping) {
    auto o = rt::make<PxObject>(1.5, 2.5, 3.5, 4.5);
    camera->scroll->set(0.25, 0);
    PxRect* box = o->getBoundingBox(camera.get()).get();
    EXPECT_EQ(box, o->_rect.get());
    EXPECT_DOUBLE_EQ(box->x, 1.25);
    o->set_pixelPerfectRender(true);
    o->getBoundingBox(camera.get());
    EXPECT_TRUE(o->_rect->equals(PxRect::weak(1, 2, 3, 4)));
    EXPECT_THROW(o->getBoundingBox(nullptr), rt::Error);

    o->set_pixelPerfectRender(std::nullopt);
    camera->pixelPerfectRender = true;
    EXPECT_TRUE(o->isPixelPerfectRender());
}

TEST(PxObject, OverlapTestsLeaveSharedEdgesApart) {
    auto a = rt::make<PxObject>(0, 0, 10, 10);
    auto b = rt::make<PxObject>(10, 0, 10, 10);
    EXPECT_FALSE(a->overlaps(b.get()));
    b->set_x(9.9);
    EXPECT_TRUE(a->overlaps(b.get()));
    EXPECT_FALSE(a->overlapsAt(-0.2, 0, b.get())); // tested as if moved; not moved
    EXPECT_EQ(a->x, 0);

    EXPECT_TRUE(a->overlapsPoint(PxPoint::weak(0, 0)));
    EXPECT_FALSE(a->overlapsPoint(PxPoint::weak(10, 5)));
    EXPECT_FALSE(a->overlapsPoint(PxPoint::weak(5, 10)));
    auto weak = PxPoint::weak(1, 1);
    a->overlapsPoint(weak);
    EXPECT_TRUE(weak->_inPool);

    auto group = rt::make<PxGroup>();
    EXPECT_FALSE(a->overlaps(group.get()));
    group->add(rt::make<PxObject>(50, 50, 1, 1));
    group->add(b);
    EXPECT_TRUE(a->overlaps(group.get()));
}

TEST(PxObject, TilemapTestsAreLeftToTheTilemap) {
    auto tilemap = rt::make<PxBaseTilemap>();
    EXPECT_EQ(tilemap->pixieType, PxBasic::TYPE_TILEMAP);
    auto o = rt::make<PxObject>(0, 0, 10, 10);
    for (auto call : {+[](PxObject* obj, PxBaseTilemap* t) { obj->overlaps(t); },
                      +[](PxObject* obj, PxBaseTilemap* t) { obj->overlapsAt(5, 5, t); },
                      +[](PxObject* obj, PxBaseTilemap* t) { t->overlapsWithCallback(obj, Dynamic()); }}) {
        try {
            call(o.get(), tilemap.get());
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_STREQ(e.what(), "overlapsWithCallback must be implemented");
        }
    }
    // A group against the tilemap goes member by member; an empty one is no overlap.
    EXPECT_FALSE(tilemap->overlaps(rt::make<PxGroup>().get()));
}

TEST(PxObject, PathHooks) {
    auto o = rt::make<PxObject>();
    auto first = rt::make<RecordingPath>();
    auto second = rt::make<RecordingPath>();
    second->active = true;
    o->set_path(first);
    EXPECT_EQ(first->get_object(), o.get());
    o->set_path(second);
    EXPECT_EQ(first->get_object(), nullptr);
    EXPECT_EQ(second->get_object(), o.get());

    o->velocity->set(10, 0);
    o->update(1);
    o->update(1);
    // The path runs before each motion step.
    EXPECT_EQ(second->seenX, (std::vector<double>{0, 10}));
    second->active = false;
    o->update(1);
    EXPECT_EQ(second->seenX.size(), 2u);
    EXPECT_TRUE(first->seenX.empty());
}

// A path that ends during its update lets go of the object, which may drop
// the last handle on the path while its update is still running.
TEST(PxObject, APathMayDetachItselfWhileUpdating) {
    struct EndingPath : PxPath {
        void update(double) override {
            if (PxObject* o = get_object()) o->set_path(nullptr);
            active = false;
        }
    };
    auto o = rt::make<PxObject>();
    rt::Weak<PxPath> watch;
    {
        auto path = rt::make<EndingPath>();
        path->active = true;
        watch = path.get();
        o->set_path(path);
    }
    o->velocity->set(10, 0);
    o->update(1);
    EXPECT_FALSE(o->path);
    EXPECT_FALSE(watch.get()); // gone once the update has returned
    EXPECT_EQ(o->x, 10);       // the motion step still ran
}

TEST(PxObject, DestroyGivesThePointsBackAndLeavesAHarmlessObject) {
    auto o = rt::make<PxObject>();
    rt::Ref<PxPoint> velocity = o->velocity;
    rt::Ref<PxRect> rect = o->read__rect();
    auto path = rt::make<PxPath>();
    o->set_path(path);
    o->destroy();
    EXPECT_TRUE(velocity->_inPool);
    EXPECT_TRUE(rect->_inPool);
    EXPECT_FALSE(o->velocity);
    EXPECT_FALSE(o->_point);
    EXPECT_EQ(o->path, path); // the path stays
    EXPECT_FALSE(o->exists);
    o->update(1); // a script may still call it
    o->destroy();
    EXPECT_FALSE(o->isOnScreen());
}

// The scratch box is taken from the pool on first use only; every way of
// reaching it still finds the same zeroed box, and one given before that is
// the one kept.
TEST_F(PxObjectOnCamera, ScratchBoxIsMadeWhenFirstReached) {
    auto byCode = rt::make<PxObject>(1, 2, 3, 4);
    EXPECT_FALSE(byCode->_rect); // nothing taken by construction
    PxRect* first = byCode->read__rect().get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->equals(PxRect::weak(0, 0, 0, 0)));
    EXPECT_FALSE(first->_inPool);
    EXPECT_EQ(byCode->read__rect().get(), first);
    EXPECT_EQ(byCode->getBoundingBox(camera.get()).get(), first);

    auto byName = rt::make<PxObject>();
    Dynamic seen = rt::getField(byName.get(), "_rect");
    ASSERT_NE(seen.asObject(), nullptr);
    EXPECT_EQ(rt::getField(byName.get(), "_rect").asObject(), seen.asObject());
    EXPECT_EQ(byName->read__rect().get(), seen.asObject());
    EXPECT_TRUE(static_cast<PxRect*>(seen.asObject())->equals(PxRect::weak(0, 0, 0, 0)));

    // Written before anything read it: the written box stays, also for
    // the bounding box, and nothing else is taken from the pool.
    auto given = rt::make<PxRect>(7, 7, 7, 7);
    auto written = rt::make<PxObject>(1, 2, 3, 4);
    rt::setField(written.get(), "_rect", Dynamic(given));
    EXPECT_EQ(written->read__rect(), given);
    EXPECT_EQ(written->getBoundingBox(camera.get()).get(), given.get());
    EXPECT_TRUE(given->equals(PxRect::weak(1, 2, 3, 4)));
    auto cleared = rt::make<PxObject>();
    rt::setField(cleared.get(), "_rect", Dynamic());
    EXPECT_TRUE(rt::getField(cleared.get(), "_rect").isNull());
    EXPECT_THROW(cleared->getBoundingBox(camera.get()), rt::Error);

    // Destroyed before it was ever taken: none is made afterwards.
    auto untouched = rt::make<PxObject>();
    untouched->destroy();
    EXPECT_TRUE(rt::getField(untouched.get(), "_rect").isNull());
    EXPECT_THROW(untouched->getBoundingBox(camera.get()), rt::Error);
}

// Scripts keep handles on destroyed objects; screen queries on them give an
// answer or a catchable error, never a crash.
TEST_F(PxObjectOnCamera, ScreenQueriesOfADestroyedObject) {
    auto gone = rt::make<PxObject>(0, 0, 10, 10);
    auto other = rt::make<PxObject>(5, 5, 10, 10);
    gone->destroy();
    EXPECT_FALSE(gone->isOnScreen());
    EXPECT_FALSE(gone->overlaps(other.get(), true));
    EXPECT_FALSE(gone->overlapsAt(5, 5, other.get(), true));
    EXPECT_TRUE(other->overlaps(gone.get(), true)); // the other side still has its scratch point
    EXPECT_THROW(gone->getBoundingBox(camera.get()), rt::Error);
}

TEST(PxObject, DebugText) {
    auto o = rt::make<PxObject>(1, 2, 3, 4);
    EXPECT_EQ(o->toString(), "(x: 1 | y: 2 | w: 3 | h: 4 | visible: true | velocity: (x: 0 | y: 0))");
}

TEST_F(PxObjectOnCamera, ScreenSpaceOverlapsUseEachObjectsScrollFactor) {
    camera->scroll->set(50, 0);
    auto world = rt::make<PxObject>(60, 0, 10, 10); // on screen at x 10
    auto hud = rt::make<PxObject>(12, 0, 5, 5);     // fixed to the screen
    hud->scrollFactor->set(0, 0);
    EXPECT_FALSE(world->overlaps(hud.get()));
    EXPECT_TRUE(world->overlaps(hud.get(), true));
    EXPECT_TRUE(hud->overlaps(world.get(), true, camera.get()));
    // As if the world object stood at 100: on screen at 50, away from the hud.
    EXPECT_FALSE(world->overlapsAt(100, 0, hud.get(), true));
    EXPECT_EQ(world->x, 60);
    // Points in screen space lose the scroll but not a scroll factor.
    EXPECT_TRUE(world->overlapsPoint(PxPoint::weak(61, 1), true));
    EXPECT_FALSE(hud->overlapsPoint(PxPoint::weak(13, 1), true));
}

} // namespace pxobjecttest
