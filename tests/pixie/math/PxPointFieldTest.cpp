// Point fields: an object's point (velocity, scale...) keeps its coordinates
// in the object, and the point handle code and scripts hold stays the same
// point through every way of reaching it.
#include "pixie/PxObject.h"
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/math/PxPointField.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using PointRef = rt::Ref<PxPoint>;

TEST(PxPointField, TheHandleAndTheFieldShowTheSameCoordinates) {
    auto o = rt::make<PxObject>();
    PointRef v = o->velocity;
    v->set(3, 4);
    EXPECT_EQ(o->velocity.x(), 3);
    EXPECT_EQ(o->velocity.y(), 4);
    o->velocity.set(5, 6);
    EXPECT_EQ(v->x(), 5);
    EXPECT_EQ(v->y(), 6);
    // The motion step writes the field; the held handle sees the result.
    o->acceleration->set(60, 0);
    o->update(0.5);
    EXPECT_EQ(v->x(), o->velocity.x());
    EXPECT_NE(v->x(), 5);
    // By name, scripts reach the same point.
    EXPECT_EQ(rt::getField(o.get(), "velocity").asObject(), v.get());
}

TEST(PxPointField, APointOutlivesItsObjectWithItsLastCoordinates) {
    auto o = rt::make<PxObject>();
    PointRef scroll = o->scrollFactor;
    o->scrollFactor.set(0.5, 0.25);
    o = nullptr;
    EXPECT_EQ(scroll->x(), 0.5);
    EXPECT_EQ(scroll->y(), 0.25);
    scroll->set(2, 3); // its own storage now
    EXPECT_EQ(scroll->x(), 2);

    // Destroyed: the fields give their points back to the pool with their
    // coordinates, so a point taken again writes into no object.
    auto d = rt::make<PxObject>();
    d->destroy();
    EXPECT_FALSE(d->velocity);
    std::vector<PointRef> taken;
    for (int i = 0; i < 7; ++i) {
        taken.push_back(PxPoint::get(1, 1));
        EXPECT_FALSE(taken.back()->isHosted()) << i;
    }
    for (auto& p : taken) p->put();
}

TEST(PxPointField, ASharedPointIsReadThroughItsOwner) {
    auto button = rt::make<PxObject>();
    auto label = rt::make<PxObject>();
    label->scrollFactor = button->scrollFactor;
    button->scrollFactor.set(0, 0);
    EXPECT_EQ(label->scrollFactor.x(), 0);
    label->scrollFactor.set(0.5, 0.5);
    EXPECT_EQ(button->scrollFactor.x(), 0.5);
    EXPECT_EQ(label->scrollFactor.get(), button->scrollFactor.get());
    // The object the point lived in goes; the other keeps the point and
    // its value.
    button = nullptr;
    EXPECT_EQ(label->scrollFactor.x(), 0.5);
    label->scrollFactor.set(1, 1);
    EXPECT_EQ(label->scrollFactor->x(), 1);
}

TEST(PxPointField, ACallbackPointHearsEveryWriteThroughTheField) {
    auto o = rt::make<PxObject>();
    int calls = 0;
    auto watched = rt::make<PxCallbackPoint>(PxCallbackPoint::Listener([&](PxBasePoint*) { ++calls; }));
    o->velocity = watched;
    o->velocity.set(10, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watched->x(), 10);
    o->update(0.1); // the motion step writes the velocity twice per axis
    EXPECT_EQ(calls, 6);
}

TEST(PxPointField, ReplacingAPointLetsTheOldOneGo) {
    auto o = rt::make<PxObject>();
    PointRef old = o->drag;
    o->drag.set(1, 2);
    PointRef next = PxPoint::get(8, 9);
    o->drag = next;
    EXPECT_EQ(o->drag.x(), 8);
    o->drag.set(0, 0);
    EXPECT_EQ(next->x(), 0);
    EXPECT_EQ(old->x(), 1) << "the old point keeps the value it had";
    old->set(5, 5);
    EXPECT_EQ(o->drag.x(), 0) << "and no longer writes into the object";

    // By name, with a point or with null.
    auto byName = rt::make<PxPoint>(4, 4);
    ASSERT_TRUE(rt::setField(o.get(), "drag", rt::Dynamic(byName)));
    byName->set_x(6);
    EXPECT_EQ(o->drag.x(), 6);
    ASSERT_TRUE(rt::setProperty(o.get(), "drag", rt::Dynamic()));
    EXPECT_FALSE(o->drag);
    EXPECT_EQ(byName->x(), 6);
}

// An object's own points are made only when first asked for: the
// coordinates written before then are the point's, the point is one object
// however it is reached, and a fresh set of points (initVars again) lets
// the handed-out one go with its last values.
TEST(PxPointField, APointMadeOnFirstRequestIsTheFieldsForGood) {
    auto o = rt::make<PxObject>(3, 4);
    o->velocity.set(7, 8);
    o->update(0); // the step writes last and velocity without a point object
    PointRef byName(dynamic_cast<PxPoint*>(rt::getField(o.get(), "velocity").asObject()));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->x(), 7);
    EXPECT_EQ(byName->y(), 8);
    EXPECT_EQ(o->velocity.get(), byName.get());
    EXPECT_EQ(rt::getField(o.get(), "velocity").asObject(), byName.get());
    byName->set(1, 2);
    EXPECT_EQ(o->velocity.x(), 1) << "the handle drives the object";
    EXPECT_EQ(o->last->x(), 3);

    o->initMotionVars();
    EXPECT_EQ(o->velocity.x(), 0);
    EXPECT_NE(o->velocity.get(), byName.get());
    byName->set(5, 5);
    EXPECT_EQ(o->velocity.x(), 0) << "the old point no longer writes into the object";
    EXPECT_EQ(byName->x(), 5);

    // Two objects' unmade points are distinct, and sharing one shares it.
    auto a = rt::make<PxObject>(), b = rt::make<PxObject>();
    EXPECT_FALSE(a->drag == b->drag);
    b->drag = a->drag;
    EXPECT_TRUE(a->drag == b->drag);
    a->drag.set(9, 9);
    EXPECT_EQ(b->drag.x(), 9);
}

TEST(PxPointField, ACopyOfAPointHasItsOwnCoordinates) {
    auto o = rt::make<PxObject>();
    o->last.set(3, 3);
    PxBasePoint copy(*o->last);
    o->last.set(4, 4);
    EXPECT_EQ(copy.x(), 3);
    EXPECT_FALSE(copy.isHosted());
}

// A field counts exactly one use of the point it holds, whatever way it took
// the point and however it lets go: the held handle is the last one left,
// with the point's last coordinates in its own storage.
TEST(PxPointField, AFieldHoldsOneUseOfItsPointAndGivesItBack) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<PxPointField>&, const PointRef&)> letGo;
        bool pooled;
    };
    const std::vector<Case> cases = {
        {"cleared", [](auto& f, auto&) { *f = nullptr; }, false},
        {"replaced", [](auto& f, auto&) { *f = PxPoint::get(0, 0); }, false},
        {"given the same point first", [](auto& f, auto& p) { *f = p; *f = nullptr; }, false},
        {"taken over by another field", [](auto& f, auto& p) {
             PxPointField other;
             other = std::move(*f);
             EXPECT_FALSE(*f);
             EXPECT_EQ(p->refCount(), 2);
             EXPECT_EQ(other.x(), 1);
             other.set_x(7);
             EXPECT_EQ(p->x(), 7) << "the point lives in the new field";
         }, false},
        {"given a new point of its own", [](auto& f, auto&) { f->takeNew(5, 5); }, false},
        {"put", [](auto& f, auto&) { f->put(); }, true},
        {"destroyed", [](auto& f, auto&) { f.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = rt::make<PxPoint>(1, 2);
        auto field = std::make_unique<PxPointField>();
        *field = p;
        ASSERT_EQ(p->refCount(), 2);
        ASSERT_TRUE(p->isHosted());
        c.letGo(field, p);
        // The pool keeps a use of a point given back.
        EXPECT_EQ(p->refCount(), c.pooled ? 2 : 1);
        EXPECT_FALSE(p->isHosted());
        EXPECT_EQ(p->_inPool, c.pooled);
        if (!c.pooled) {
            EXPECT_EQ(p->y(), 2);
        }
    }
    // A point made on request (from the pool, which may keep a use of its
    // own) is counted the same way.
    PxPointField unmade;
    unmade.takeNew(3, 4);
    PointRef made = unmade;
    const int32_t uses = made->refCount();
    EXPECT_EQ(PointRef(unmade)->refCount(), uses + 1) << "a handle handed out is one use more";
    unmade = nullptr;
    EXPECT_EQ(made->refCount(), uses - 1);
    EXPECT_EQ(made->x(), 3);
    EXPECT_FALSE(made->isHosted());
}

} // namespace
