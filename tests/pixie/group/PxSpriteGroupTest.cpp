// Sprite groups: members placed relative to the group, changes passed on as
// differences, factors or copies, the skip flag of kill, revive, reset and
// setPosition, extents, point queries, destruction and access by name.
#include "pixie/SpriteFixture.h"

#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/group/PxGroup.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/tweens/TweenFixture.h"
#include "pixie/tweens/misc/VarTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using rt::Dynamic;

namespace {

class SpriteGroupTest : public pixietest::SpriteFixture {
protected:
    // A sprite with a w × h hitbox at (x, y).
    static rt::Ref<PxSprite> sprite(double x, double y, int w = 10, int h = 10) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(w, h, 0xFFFFFFFF);
        return s;
    }
    static rt::Ref<PxSpriteGroup> groupAt(double x, double y, int32_t maxSize = 0) {
        return rt::make<PxSpriteGroup>(x, y, maxSize);
    }
};

using Pos = std::pair<double, double>;
Pos at(const PxObject* o) { return {o->x, o->y}; }

TEST_F(SpriteGroupTest, MembersArePlacedRelativeToTheGroupAndPlacedBackOnRemoval) {
    auto g = groupAt(100, 50);
    auto cams = rt::make<PxCameraList>();
    g->set_cameras(cams);
    auto s = g->add(sprite(10, 10));
    EXPECT_EQ(at(s.get()), Pos(110, 60));
    EXPECT_EQ(s->_cameras, cams) << "the group's own camera list";
    g->set_x(200);
    EXPECT_EQ(at(s.get()), Pos(210, 60));
    EXPECT_EQ(g->remove(s.get()), s);
    EXPECT_EQ(at(s.get()), Pos(10, 10));
    EXPECT_EQ(s->_cameras, nullptr) << "back to the default cameras";
    EXPECT_EQ(g->get_length(), 1) << "without splice the slot stays";
    EXPECT_EQ(g->member(0), nullptr);

    // Removing a sprite that is not a member changes nothing about it.
    EXPECT_EQ(g->remove(s.get()), nullptr);
    EXPECT_EQ(at(s.get()), Pos(10, 10));
    EXPECT_EQ(g->add(static_cast<PxSprite*>(nullptr)), nullptr);

    // A group inside itself, directly or through another, is refused
    // untouched: every change would come back to it without end.
    auto outer = groupAt(0, 0);
    outer->add(g.get());
    const Pos before = at(g.get());
    EXPECT_EQ(g->add(g.get()), nullptr);
    EXPECT_EQ(g->insert(0, outer.get()), nullptr);
    EXPECT_EQ(at(g.get()), before);
    g->set_x(g->x + 1);
    outer->remove(g.get());

    // Splicing cuts the slot out.
    auto t = g->add(sprite(0, 0));
    EXPECT_EQ(g->member(0), t.get()) << "the hole is filled first";
    g->remove(t.get(), true);
    EXPECT_EQ(g->get_length(), 0);
}

TEST_F(SpriteGroupTest, RefusedAddsStillPlaceTheSpriteWhileReplaceRecycleAndClearPlaceNothing) {
    auto g = groupAt(100, 0, 1);
    g->set_alpha(0.5);
    auto a = g->add(sprite(0, 0));
    EXPECT_EQ(g->add(a.get()), a.get()) << "already a member: returned unchanged";
    EXPECT_EQ(a->x, 200) << "but moved a second time";
    EXPECT_DOUBLE_EQ(a->alpha, 0.25);

    auto b = sprite(0, 0);
    EXPECT_EQ(g->add(b.get()), b.get()) << "a full group answers the sprite";
    EXPECT_EQ(g->inner()->members->indexOf(b.get()), -1);
    EXPECT_EQ(b->x, 100);
    EXPECT_DOUBLE_EQ(b->alpha, 0.5);

    auto c = sprite(5, 5);
    EXPECT_EQ(g->replace(a.get(), c.get()), c);
    EXPECT_EQ(at(c.get()), Pos(5, 5));
    EXPECT_EQ(at(a.get()), Pos(200, 0));

    // A full bounded group hands out its slot; an unbounded one makes a new
    // member, and neither is placed.
    auto open = groupAt(50, 50);
    auto made = open->recycle(&PxSprite::staticClass());
    ASSERT_TRUE(made);
    EXPECT_EQ(at(made.get()), Pos(0, 0));
    EXPECT_EQ(open->member(0), made.get());
    open->clear();
    EXPECT_EQ(open->get_length(), 0);
    EXPECT_EQ(at(made.get()), Pos(0, 0));
}

// Group alpha from `from` to `to`, a member at `member` before.
struct AlphaCase {
    bool directAlpha;
    double from, to, member, expected;
};

TEST_F(SpriteGroupTest, AlphaPassesAsAFactorWithItsZeroCasesOrDirectly) {
    const AlphaCase cases[] = {
        {false, 1, 0.5, 0.8, 0.4},  // scaled
        {false, 1, 0.5, 0, 1},      // a member at 0 is lifted to 1 / factor, clamped
        {false, 0, 0.5, 0.3, 0.5},  // from 0 nothing can scale: set directly
        {false, 0.5, 0, 0.4, 0},    // factor 0
        {true, 1, 0.5, 0.8, 0.5},   // directAlpha
        {false, 0.5, 1.5, 0.2, 0.4} // the group clamps first: factor 2
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + ", member " + std::to_string(c.member));
        auto g = groupAt(0, 0);
        g->directAlpha = c.directAlpha;
        g->alpha = c.from;
        auto s = g->add(sprite(0, 0));
        s->set_alpha(c.member);
        g->set_alpha(c.to);
        EXPECT_DOUBLE_EQ(s->alpha, c.expected);
        EXPECT_DOUBLE_EQ(g->alpha, std::min(c.to, 1.0));
    }
}

TEST_F(SpriteGroupTest, OtherPropertiesPassAsCopiesAndPointsAreCopiedOnAnyChange) {
    auto g = groupAt(100, 0);
    auto a = g->add(sprite(0, 0));
    auto b = g->add(sprite(50, 20));
    a->scale->set(3, 1);

    g->scale->set(2, 2);
    EXPECT_EQ(a->scale->x(), 2);
    EXPECT_EQ(a->scale->y(), 2);
    EXPECT_EQ(b->scale->x(), 2);
    EXPECT_EQ(at(b.get()), Pos(150, 20)) << "scaling does not move members";
    g->offset->set_y(7);
    g->origin->set_x(4);
    g->scrollFactor->set(0, 0.5);
    EXPECT_EQ(a->offset->y(), 7);
    EXPECT_EQ(b->origin->x(), 4);
    EXPECT_EQ(b->scrollFactor->y(), 0.5);

    b->set_angle(10);
    g->set_angle(30);
    EXPECT_EQ(a->angle, 30);
    EXPECT_EQ(b->angle, 40);
    EXPECT_EQ(at(b.get()), Pos(150, 20)) << "members turn in place";

    b->set_visible(false);
    g->set_visible(false);
    g->set_visible(true);
    EXPECT_TRUE(b->visible) << "also a member hidden by itself before";

    g->set_color(0x336699);
    g->set_flipX(true);
    g->set_blend(platform::BlendMode::ADD);
    g->set_solid(false);
    EXPECT_EQ(a->color, 0x336699u);
    EXPECT_TRUE(b->flipX);
    EXPECT_EQ(b->blend, platform::BlendMode::ADD);
    EXPECT_FALSE(a->get_solid());

    // The clip rectangle is in the group's space; each member gets the same
    // area in its own.
    g->set_clipRect(PxRect::get(0, 0, 20, 20));
    ASSERT_TRUE(b->clipRect);
    EXPECT_EQ(b->clipRect->x, -50);
    EXPECT_EQ(b->clipRect->y, -20);
    EXPECT_EQ(b->clipRect->width, 20);
    g->set_clipRect(nullptr);
    EXPECT_EQ(a->clipRect, nullptr);
}

TEST_F(SpriteGroupTest, OneSetOfAGroupPointCallsItsListenerThreeTimes) {
    auto g = groupAt(0, 0);
    auto s = g->add(sprite(0, 0));
    // The member's scale counts the copies it receives (one y write each).
    int copies = 0;
    s->scale = rt::make<PxCallbackPoint>(nullptr, PxCallbackPoint::Listener([&](PxBasePoint*) { ++copies; }));
    const Dynamic both[] = {Dynamic(2), Dynamic(3)};
    rt::callMethod(g->scale.get(), "set", both); // the point's own set, as scripts call it
    EXPECT_EQ(copies, 3);
    g->scale->set_x(4);
    EXPECT_EQ(copies, 4);
    EXPECT_EQ(s->scale->x(), 4);
    EXPECT_EQ(s->scale->y(), 3);
}

TEST_F(SpriteGroupTest, SetPositionMovesOnlyExistingMembersWhileXMovesAll) {
    auto g = groupAt(0, 0);
    auto alive = g->add(sprite(0, 0));
    auto dead = g->add(sprite(0, 0));
    dead->kill();
    g->setPosition(10, 5);
    EXPECT_EQ(at(alive.get()), Pos(10, 5));
    EXPECT_EQ(at(dead.get()), Pos(0, 0));
    EXPECT_EQ(at(g.get()), Pos(10, 5));
    g->set_x(30);
    EXPECT_EQ(alive->x, 30);
    EXPECT_EQ(dead->x, 20);

    // The group's own motion passes on like any change.
    g->velocity->set_x(60);
    g->update(0.5);
    EXPECT_EQ(g->x, 60);
    EXPECT_EQ(alive->x, 60);
}

TEST_F(SpriteGroupTest, AKilledGroupKeepsItsChangesToItselfUntilRevived) {
    auto g = groupAt(0, 0);
    auto s = g->add(sprite(5, 5));
    g->kill();
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->alive);
    g->set_x(100);
    g->set_alpha(0.5);
    EXPECT_EQ(g->x, 100);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(s->alpha, 1);
    g->revive();
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->x, 5) << "reviving replays nothing";

    // exists, alive, the cameras and the four points pass on also from a
    // group that does not exist; visibility and colour do not.
    g->set_exists(false);
    g->set_alive(false);
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->alive);
    auto cams = rt::make<PxCameraList>();
    g->set_cameras(cams);
    g->scale->set(2, 3);
    g->set_visible(false);
    g->set_color(0x112233);
    EXPECT_EQ(s->_cameras, cams);
    EXPECT_EQ(s->scale->y(), 3);
    EXPECT_TRUE(s->visible);
    EXPECT_EQ(s->color, 0xFFFFFFu);
    g->set_exists(true);
    EXPECT_TRUE(s->exists);
}

TEST_F(SpriteGroupTest, ResetKeepsEachMembersOffsetAndRevivesIt) {
    auto g = groupAt(100, 100);
    auto s = g->add(sprite(50, 20));
    EXPECT_EQ(at(s.get()), Pos(150, 120));
    g->kill();
    g->velocity->set(3, 4);
    g->reset(0, 0);
    EXPECT_EQ(at(s.get()), Pos(50, 20)) << "moved once, not again through the group's setters";
    EXPECT_TRUE(s->exists);
    EXPECT_TRUE(g->exists);
    EXPECT_EQ(at(g.get()), Pos(0, 0));
    EXPECT_EQ(g->velocity->x(), 0);
}

TEST_F(SpriteGroupTest, ExtentSpansTheMembersAndFallsBackToThePositionWhenEmpty) {
    auto g = groupAt(40, 30);
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->findMinX(), 40);
    EXPECT_EQ(g->findMaxX(), 40);
    auto a = g->add(sprite(0, 0, 10, 10)); // (40, 30)
    auto nested = rt::make<PxSpriteGroup>(0, 0);
    nested->add(sprite(100, 50, 20, 5));
    g->add(nested.get()); // its member now at (140, 80)
    EXPECT_EQ(g->findMinX(), 40);
    EXPECT_EQ(g->findMaxX(), 160);
    EXPECT_EQ(g->get_width(), 120);
    EXPECT_EQ(g->get_height(), 55);
    g->set_width(999);
    EXPECT_EQ(g->get_width(), 120);

    // Only holes left: as empty, not an extent from infinity.
    g->remove(a.get());
    g->remove(nested.get());
    EXPECT_EQ(g->get_length(), 2);
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->findMinY(), 30);
    EXPECT_TRUE(std::isinf(g->findMinXHelper()));
}

TEST_F(SpriteGroupTest, TheGroupIsASpriteOfKindFourWithoutDrawingHelpers) {
    auto g = groupAt(0, 0);
    EXPECT_EQ(g->pixieType, PxBasic::TYPE_SPRITEGROUP);
    EXPECT_EQ(g->animation, nullptr);
    EXPECT_EQ(g->last, nullptr);
    EXPECT_EQ(g->graphic, nullptr);
    for (PxPoint* p : {g->offset.get(), g->origin.get(), g->scale.get(), g->scrollFactor.get()})
        EXPECT_TRUE(dynamic_cast<PxCallbackPoint*>(p));
    EXPECT_EQ(g->scale->x(), 1);
    EXPECT_EQ(g->scrollFactor->y(), 1);
    EXPECT_EQ(g->maxVelocity->x(), 10000);
    EXPECT_EQ(g->_sprites, g->inner()->members) << "one list, not a copy";
    EXPECT_EQ(g->loadGraphic(Dynamic(std::string("anything"))), g.get());
    EXPECT_EQ(g->graphic, nullptr);

    // The group walks of the engine enter the inner group.
    auto outer = rt::make<PxGroup>();
    outer->add(g.get());
    auto s = g->add(sprite(0, 0));
    EXPECT_EQ(PxTypedGroupBase::resolveGroup(g.get()), g->inner());
    std::vector<PxBasic*> seen;
    outer->forEach([&](PxBasic* b) { seen.push_back(b); }, true);
    EXPECT_EQ(seen, (std::vector<PxBasic*>{s.get(), g.get()}));
}

TEST_F(SpriteGroupTest, CloneAndReplaceColorGoThroughEveryMember) {
    auto g = groupAt(10, 0, 3);
    auto wide = g->add(rt::make<PxSprite>(5, 5));
    wide->makeGraphic(2, 1, 0xFFFF0000, true);
    auto dot = g->add(rt::make<PxSprite>(0, 0));
    dot->makeGraphic(1, 1, 0xFFFF0000, true);

    // Each member's clone starts at (0, 0) and is placed by the new group.
    auto copy = rt::cast<PxTypedSpriteGroupBase>(g->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(at(copy.get()), Pos(10, 0));
    EXPECT_EQ(copy->get_maxSize(), 3);
    ASSERT_EQ(copy->get_length(), 2);
    auto* first = dynamic_cast<PxSprite*>(copy->group->members->at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(at(first), Pos(10, 0));
    EXPECT_EQ(first->graphic, wide->graphic);

    EXPECT_EQ(g->replaceColor(0xFF00FF00, 0xFF0000FF), nullptr) << "no positions asked for";
    rt::Ref<rt::Array> positions = g->replaceColor(0xFFFF0000, 0xFF0000FF, true);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions->length(), 3) << "both of the first member's pixels, then the second's";
    EXPECT_EQ(dot->graphic->bitmap->getPixel32(0, 0), 0xFF0000FFu);
}

// Drawing and screen queries through a camera that scrolls.
class SpriteGroupOnCameraTest : public SpriteGroupTest {
protected:
    void SetUp() override {
        SpriteGroupTest::SetUp();
        PxG::cameras->reset();
        camera = PxG::camera;
        camera->clearDrawStack();
    }
    rt::Ref<PxCamera> camera;
};

// A member whose test, like much engine code, borrows a pooled point after
// giving the weak argument back.
class Borrower : public PxSprite {
public:
    using PxSprite::PxSprite;
    bool overlapsPoint(PointArg point, bool inScreenSpace, PxCamera* camera) override {
        const bool result = PxSprite::overlapsPoint(point, inScreenSpace, camera);
        PxPoint::get(-1000, -1000)->put();
        return result;
    }
};

TEST_F(SpriteGroupOnCameraTest, PointQueriesAskEveryShownMemberAndGiveAWeakPointBackOnce) {
    camera->scroll->set(100, 0);
    auto g = groupAt(0, 0);
    auto borrower = rt::make<Borrower>();
    borrower->makeGraphic(10, 10);
    g->add(borrower);
    auto far = g->add(sprite(300, 0));
    // Only the second member is under the point: the first member's test
    // must not hand the point back (and let it be reused) before then.
    auto point = PxPoint::weak(305, 5);
    EXPECT_TRUE(g->overlapsPoint(point));
    EXPECT_TRUE(point->_inPool);
    EXPECT_TRUE(g->pixelsOverlapPoint(PxPoint::weak(305, 5)));

    far->set_visible(false);
    EXPECT_FALSE(g->overlapsPoint(PxPoint::weak(305, 5))) << "hidden members do not answer";
    EXPECT_FALSE(g->isOnScreen(camera.get())) << "the shown member is scrolled off";
    far->set_visible(true);
    EXPECT_TRUE(g->isOnScreen(camera.get()));

    // The group draws nothing itself: one quad per shown member.
    camera->scroll->set(0, 0);
    g->draw();
    ASSERT_TRUE(camera->_headTiles);
    EXPECT_EQ(camera->_headTiles->transforms.size(), 12u);
}

TEST_F(SpriteGroupTest, DestroyTakesTheMembersAndLeavesHarmlessPoints) {
    auto g = groupAt(0, 0);
    auto s = g->add(sprite(0, 0));
    rt::Ref<PxBasePoint> scale = g->scale;
    g->destroy();
    EXPECT_FALSE(s->exists) << "members are destroyed";
    EXPECT_EQ(g->group, nullptr);
    EXPECT_TRUE(g->get_members().isNull());
    EXPECT_EQ(g->add(sprite(0, 0).get()), nullptr);
    scale->set(5, 5);
    g->set_x(10);

    // A point kept after its group is gone no longer reaches it.
    auto other = groupAt(0, 0);
    rt::Ref<PxBasePoint> kept = other->offset;
    other = nullptr;
    kept->set(1, 1);
    EXPECT_EQ(kept->x(), 1);
}

TEST_F(SpriteGroupTest, ScriptsMakeAndDriveGroupsByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.group.PxTypedSpriteGroup");
    ASSERT_TRUE(cls);
    const Dynamic ctor[] = {Dynamic(5), Dynamic(6), Dynamic(2)};
    rt::Ref<rt::Object> made = cls->create(ctor);
    auto* g = dynamic_cast<PxTypedSpriteGroupBase*>(made.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(rt::getProperty(made.get(), "maxSize"), Dynamic(2));
    auto s = sprite(1, 1);
    const Dynamic addArgs[] = {Dynamic(s)};
    EXPECT_EQ(rt::callMethod(made.get(), "add", addArgs).asObject(), s.get());
    EXPECT_EQ(at(s.get()), Pos(6, 7));
    EXPECT_EQ(rt::getProperty(made.get(), "length"), Dynamic(1));
    rt::setProperty(made.get(), "x", Dynamic(15));
    EXPECT_EQ(s->x, 16);

    // A transform function read by name, handed back with its value.
    const Dynamic transformArgs[] = {rt::getProperty(made.get(), "yTransform"), Dynamic(10)};
    rt::callMethod(made.get(), "transformChildren", transformArgs);
    EXPECT_EQ(s->y, 17);
    auto fns = rt::make<rt::Array>();
    fns->push(rt::getProperty(made.get(), "xTransform"));
    fns->push(rt::getProperty(made.get(), "yTransform"));
    auto few = rt::make<rt::Array>();
    few->push(Dynamic(1));
    const Dynamic tooFew[] = {Dynamic(fns), Dynamic(few)};
    rt::callMethod(made.get(), "multiTransformChildren", tooFew);
    EXPECT_EQ(at(s.get()), Pos(16, 17)) << "fewer values than functions: nothing";
    few->push(Dynamic(2));
    rt::callMethod(made.get(), "multiTransformChildren", tooFew);
    EXPECT_EQ(at(s.get()), Pos(17, 19));
}

} // namespace

// The real tween manager writing the group's x through its setter.
namespace tweentest {
namespace {
TEST_F(TweenTest, TweeningASpriteGroupsXMovesItsMembers) {
    auto g = rt::make<PxSpriteGroup>();
    auto a = g->add(rt::make<PxSprite>(10, 0));
    auto b = g->add(rt::make<PxSprite>(-5, 3));
    PxTween::tween(Dynamic(g), rt::newAnon({{"x", Dynamic(100)}, {"alpha", Dynamic(0.5)}}), 1.0);
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(a->x, 35);
    EXPECT_DOUBLE_EQ(b->x, 20);
    manager->update(0.75);
    EXPECT_DOUBLE_EQ(g->x, 100);
    EXPECT_DOUBLE_EQ(a->x, 110);
    EXPECT_DOUBLE_EQ(b->x, 95);
    EXPECT_DOUBLE_EQ(b->alpha, 0.5);
    EXPECT_EQ(b->y, 3);
}
} // namespace
} // namespace tweentest
