#include "InputHarness.h"

#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "platform/display/Event.h"
#include "runtime/Error.h"

#include <map>
#include <string>
#include <vector>

namespace {

using platform::MouseEvent;
using Callback = PxMouseEvent::Callback;

// Two 100 x 100 boxes in the state, B at (100, 100) and A drawn over it at
// (150, 150); callbacks write "<event> <name>" into `seen`.
class MouseEventTest : public inputtest::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        b = box(100, 100, "B");
        a = box(150, 150, "A");
    }
    rt::Ref<PxSprite> box(double x, double y, const std::string& name, uint32_t color = 0xFFFFFFFF) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(100, 100, color, true);
        state<PxState>()->add(s.get());
        names[s.get()] = name;
        return s;
    }
    Callback record(const std::string& event) {
        return Callback([this, event](PxObject* o) { seen.push_back(event + " " + names[o]); });
    }
    // Every callback of the object, recorded.
    void registerAll(PxSprite* s, bool mouseChildren = false, bool pixelPerfect = true) {
        manager().add(s, record("down"), record("up"), record("over"), record("out"), mouseChildren, true, pixelPerfect);
        manager().setMouseClickCallback(s, record("click"));
        manager().setMouseDoubleClickCallback(s, record("double"));
        manager().setMouseMoveCallback(s, record("move"));
        manager().setMouseWheelCallback(s, record("wheel"));
    }
    PxMouseEventManager& manager() { return *PxMouseEvent::globalManager; }
    std::vector<std::string> step() {
        seen.clear();
        frame(17);
        return seen;
    }
    using Seen = std::vector<std::string>;

    rt::Ref<PxSprite> a, b;
    std::map<PxObject*, std::string> names;
    Seen seen;
};

TEST_F(MouseEventTest, OverMoveWheelAndOutFollowThePointer) {
    registerAll(b.get());
    mouseAt(10, 10);
    EXPECT_EQ(step(), Seen{});
    mouseAt(120, 120);
    EXPECT_EQ(step(), (Seen{"over B", "move B"}));
    EXPECT_EQ(step(), Seen{});  // staying: nothing more
    send(MouseEvent::MOUSE_WHEEL, 2);
    EXPECT_EQ(step(), Seen{"wheel B"});
    mouseAt(10, 10);
    EXPECT_EQ(step(), Seen{"out B"});

    // Hidden while hovered: out at the next step.
    mouseAt(120, 120);
    step();
    b->set_visible(false);
    EXPECT_EQ(step(), Seen{"out B"});
}

TEST_F(MouseEventTest, AClickNeedsPressAndReleaseOverTheObject) {
    registerAll(b.get());
    mouseAt(120, 120);
    step();
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{"down B"});
    mouseAt(10, 10);
    send(MouseEvent::MOUSE_UP);
    EXPECT_EQ(step(), Seen{"out B"});  // released elsewhere: no up, no click

    mouseAt(120, 120);
    step();
    send(MouseEvent::MOUSE_DOWN);
    step();
    send(MouseEvent::MOUSE_UP);
    EXPECT_EQ(step(), (Seen{"up B", "click B"}));
}

TEST_F(MouseEventTest, TwoClicksMakeADoubleClickOnlyWithinTheDelay) {
    for (auto [apart, doubles] : {std::pair{300, 1}, {600, 0}}) {
        registerAll(b.get());
        mouseAt(120, 120);
        step();
        send(MouseEvent::MOUSE_DOWN);
        step();
        send(MouseEvent::MOUSE_UP);
        step();
        frame(apart - 34);
        send(MouseEvent::MOUSE_DOWN);
        step();
        send(MouseEvent::MOUSE_UP);
        const Seen second = step();
        EXPECT_EQ(second, doubles ? (Seen{"up B", "click B", "double B"}) : (Seen{"up B", "click B"})) << apart;
        manager().removeAll();
        step();
    }
}

// An object registered twice waits for its second click in both
// registrations; one click is still one click, never a double.
TEST_F(MouseEventTest, OneClickOnAnObjectRegisteredTwiceIsNoDoubleClick) {
    for (int i = 0; i < 2; ++i) {
        // mouseChildren: the first does not shield the second.
        auto e = rt::make<PxMouseEvent>(b.get(), nullptr, nullptr, nullptr, nullptr, true);
        e->onMouseDoubleClick = record("double");
        manager().addEvent(e.get());
    }
    mouseAt(120, 120);
    step();
    send(MouseEvent::MOUSE_DOWN);
    step();
    send(MouseEvent::MOUSE_UP);
    EXPECT_EQ(step(), Seen{});
    EXPECT_EQ(manager()._clickList->length(), 2);
    send(MouseEvent::MOUSE_DOWN);
    step();
    send(MouseEvent::MOUSE_UP);
    EXPECT_EQ(step(), (Seen{"double B", "double B"}));
}

// B was registered first, so it is tested first and shields A even where
// A is drawn over it; reorder puts the top-most first.
TEST_F(MouseEventTest, ReorderTestsTheTopMostFirstAndAHitShieldsWhatFollows) {
    registerAll(b.get());
    registerAll(a.get());
    mouseAt(175, 175);  // on both
    EXPECT_EQ(step(), (Seen{"over B", "move B"}));

    manager().reorder();
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), (Seen{"out B", "over A", "down A"}));
    send(MouseEvent::MOUSE_UP);
    EXPECT_EQ(step(), (Seen{"up A", "click A"}));

    // With mouseChildren A lets the search go on; those without it sort
    // first, so B is now tested first and shields A.
    manager().setObjectMouseChildren(a.get(), true);
    manager().reorder();
    EXPECT_EQ(manager()._list->at(0), manager().get(b.get()));
    EXPECT_EQ(step(), (Seen{"out A", "over B"}));
    EXPECT_TRUE(manager().isObjectMouseChildren(a.get()));
}

TEST_F(MouseEventTest, EachListedButtonPressedCallsDownOnce) {
    auto both = rt::make<rt::Array>();
    both->push(rt::Dynamic(-1));
    both->push(rt::Dynamic(-3));
    both->push(rt::Dynamic(7));  // names no button: passed over
    manager().add(b.get(), record("down"), record("up"), nullptr, nullptr, false, true, true, both);
    mouseAt(120, 120);
    send(MouseEvent::MOUSE_DOWN);
    send(MouseEvent::RIGHT_MOUSE_DOWN);
    EXPECT_EQ(step(), (Seen{"down B", "down B"}));
    send(MouseEvent::RIGHT_MOUSE_UP);
    EXPECT_EQ(step(), Seen{"up B"});
}

TEST_F(MouseEventTest, PixelPerfectTestsSkipTransparentPixels) {
    for (bool pixelPerfect : {true, false}) {
        auto clear = box(400, 400, "C", 0x00000000);
        registerAll(clear.get(), false, pixelPerfect);
        mouseAt(450, 450);
        EXPECT_EQ(step(), pixelPerfect ? Seen{} : (Seen{"over C", "move C"})) << pixelPerfect;
        manager().removeAll();
        mouseAt(0, 0);
        step();
    }
}

// The touch screen presses like the mouse: a touch on an object is a hit.
TEST_F(MouseEventTest, ATouchOverAnObjectCountsAsAHit) {
    registerAll(b.get());
    platform::TouchEvent begin(platform::TouchEvent::TOUCH_BEGIN, 3, 120, 120);
    stage->dispatchEvent(begin);
    EXPECT_EQ(step(), Seen{"over B"});
    platform::TouchEvent end(platform::TouchEvent::TOUCH_END, 3, 120, 120);
    stage->dispatchEvent(end);
    step();
    EXPECT_EQ(step(), Seen{});  // still listed, released
    EXPECT_EQ(step(), Seen{"out B"});  // retired
}

TEST_F(MouseEventTest, RegistrationsByObjectAndTheirErrors) {
    EXPECT_FALSE(manager().isObjectMouseEnabled(a.get()));
    try {
        manager().isObjectMouseChildren(a.get());
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "PxMouseEventManager , isObjectMouseChildren() : object not found");
    }
    manager().setMouseClickCallback(a.get(), record("click"));  // not registered: nothing

    // Twice: get and the setters act on the first, remove destroys both.
    manager().add(b.get(), record("down"));
    manager().add(b.get());
    manager().setMouseOverCallback(b.get(), record("over"));
    ASSERT_EQ(manager()._list->length(), 2);
    rt::Ref<PxMouseEvent> first = manager()._list->at(0), second = manager()._list->at(1);
    EXPECT_EQ(manager().get(b.get()), first.get());
    EXPECT_TRUE(first->onMouseOver && !second->onMouseOver);
    EXPECT_EQ(PxMouseEvent::remove(b.get()), b.get());
    EXPECT_EQ(manager()._list->length(), 0);
    EXPECT_EQ(first->object, nullptr);
    EXPECT_FALSE(second->onMouseDown);

    // A state switch destroys every registration.
    registerAll(a.get());
    mouseAt(175, 175);
    step();
    rt::Ref<PxMouseEvent> e = manager().get(a.get());
    PxG::switchState(rt::make<PxState>());
    step();
    EXPECT_EQ(manager()._list->length(), 0);
    EXPECT_EQ(manager()._overList->length(), 0);
    EXPECT_EQ(e->object, nullptr);
}

// Callbacks may drop registrations, even all of them, while the step runs.
TEST_F(MouseEventTest, ACallbackMayRemoveEveryRegistration) {
    registerAll(b.get());
    manager().setMouseClickCallback(b.get(), Callback([this](PxObject* o) {
        seen.push_back("click " + names[o]);
        PxMouseEvent::removeAll();
    }));
    manager().setMouseWheelCallback(b.get(), record("wheel"));
    mouseAt(120, 120);
    step();
    send(MouseEvent::MOUSE_DOWN);
    step();
    send(MouseEvent::MOUSE_UP);
    send(MouseEvent::MOUSE_WHEEL, 1);
    EXPECT_EQ(step(), (Seen{"up B", "click B"}));  // the wheel callback went with it
    mouseAt(10, 10);
    EXPECT_EQ(step(), Seen{});
}

} // namespace
