#include "InputHarness.h"

#include "pixie/PxObject.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/math/PxMath.h"
#include "platform/display/Event.h"

#include <string>
#include <vector>

namespace {

using platform::TouchEvent;
using S = PxInputStatus;

class TouchTest : public inputtest::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        // Per step: the swipes the step saw, as "ID start->end t0".
        PxG::signals->postUpdate->add(rt::Callback<void()>([this] {
            std::string s;
            for (const rt::Dynamic& d : PxG::swipes->items) {
                auto* w = dynamic_cast<PxSwipe*>(d.asObject());
                s += std::to_string(w->ID) + " " + pos(w->startPosition) + "->" + pos(w->endPosition) + " t" +
                     std::to_string(w->_startTimeInTicks) + ";";
            }
            swipes.push_back(s);
        }).function());
    }
    static std::string pos(const rt::Ref<PxPoint>& p) {
        return std::to_string(int(p->x())) + "," + std::to_string(int(p->y()));
    }
    void send(const char* type, int id, double x = 0, double y = 0, double pressure = 1) {
        TouchEvent e(type, id, x, y, pressure);
        stage->dispatchEvent(e);
    }
    PxTouchManager& touches() { return *PxG::touches; }
    int32_t state(int id) {
        PxTouch* t = touches().getByID(id);
        return t ? t->input->current : -99;  // -99: not active
    }

    std::vector<std::string> swipes;
};

// Begin and end between two steps: the press is never seen, only the
// release, whose swipe starts where a new touch's press would be recorded.
TEST_F(TouchTest, APressAndReleaseWithinOneStepIsJustReleasedThenRetired) {
    send(TouchEvent::TOUCH_BEGIN, 4, 30.9, 40.2, 0.5);
    send(TouchEvent::TOUCH_END, 4, 30.9, 40.2);
    step();
    EXPECT_EQ(state(4), S::JUST_RELEASED);
    EXPECT_EQ(swipes.back(), "4 0,0->30,40 t-1;");
    PxTouch* touch = touches().getByID(4);
    EXPECT_DOUBLE_EQ(touch->pressure, 0.5);

    step();  // released, still listed
    EXPECT_EQ(state(4), S::RELEASED);
    EXPECT_EQ(touches().getFirst(), touch);
    EXPECT_EQ(swipes.back(), "");

    step();  // retired
    EXPECT_EQ(touches().getByID(4), nullptr);
    EXPECT_EQ(touches().getFirst(), nullptr);
    EXPECT_EQ(touches()._inactiveTouches->length(), 1);

    // The next point takes the retired touch under its own id.
    send(TouchEvent::TOUCH_BEGIN, 9, 1, 2);
    EXPECT_EQ(touches().getByID(9), touch);
    EXPECT_EQ(touch->get_touchPointID(), 9);
    EXPECT_EQ(touches()._inactiveTouches->length(), 0);
    step();
    EXPECT_TRUE(touch->get_justPressed());
}

TEST_F(TouchTest, AHeldTouchMovesAndMakesOneSwipeOnRelease) {
    send(TouchEvent::TOUCH_BEGIN, 1, 100, 50, 0.25);
    step();
    PxTouch& t = *touches().getByID(1);
    EXPECT_TRUE(t.get_justPressed() && t.get_pressed());
    EXPECT_EQ(t.justPressedTimeInTicks, game->ticks);
    const int pressTicks = game->ticks;
    send(TouchEvent::TOUCH_MOVE, 1, 103, 54, 0.75);
    step();
    EXPECT_EQ(t.input->current, S::PRESSED);
    EXPECT_EQ(t.screenX, 103);
    EXPECT_EQ(t.y, 54);
    EXPECT_DOUBLE_EQ(t.pressure, 0.75);
    send(TouchEvent::TOUCH_END, 1, 103, 54);
    step();
    EXPECT_TRUE(t.get_justReleased());
    EXPECT_EQ(swipes.back(), "1 100,50->103,54 t" + std::to_string(pressTicks) + ";");
    EXPECT_EQ(PxG::swipes->length(), 0);  // emptied at the end of the step

    // Events of points that are not active change nothing.
    send(TouchEvent::TOUCH_MOVE, 77, 5, 5);
    send(TouchEvent::TOUCH_END, 77);
    step();
    EXPECT_EQ(touches().getByID(77), nullptr);
}

TEST_F(TouchTest, SeveralPointsAreListedInBeginOrder) {
    send(TouchEvent::TOUCH_BEGIN, 5);
    send(TouchEvent::TOUCH_BEGIN, 2);
    step();
    auto started = touches().justStarted();
    ASSERT_EQ(started->length(), 2);
    EXPECT_EQ(started->at(0)->get_touchPointID(), 5);
    EXPECT_EQ(started->at(1)->get_touchPointID(), 2);

    send(TouchEvent::TOUCH_END, 2);
    step();
    auto mine = rt::make<PxArray<PxTouch>>();
    mine->push(rt::make<PxTouch>());
    auto released = touches().justReleased(mine);
    EXPECT_EQ(released, mine);  // emptied, refilled, returned
    ASSERT_EQ(mine->length(), 1);
    EXPECT_EQ(mine->at(0)->get_touchPointID(), 2);
    EXPECT_EQ(state(5), S::PRESSED);

    // A begin for a point still listed presses the same touch again.
    send(TouchEvent::TOUCH_BEGIN, 2, 8, 9);
    send(TouchEvent::TOUCH_BEGIN, 5, 8, 9);
    EXPECT_EQ(state(2), S::JUST_PRESSED);
    EXPECT_EQ(state(5), S::PRESSED);
    EXPECT_EQ(touches().list->length(), 2);
}

// A reset (state switch, focus loss) drops every point without a swipe and
// keeps the touches for reuse.
TEST_F(TouchTest, ResetDropsEveryPointWithoutASwipe) {
    send(TouchEvent::TOUCH_BEGIN, 1);
    send(TouchEvent::TOUCH_BEGIN, 2);
    step();
    send(TouchEvent::TOUCH_END, 1);
    stage->setActive(false);
    EXPECT_EQ(touches().list->length(), 0);
    EXPECT_EQ(touches()._inactiveTouches->length(), 2);
    stage->setActive(true);
    step();
    EXPECT_EQ(swipes.back(), "");

    send(TouchEvent::TOUCH_BEGIN, 3);
    step();
    PxG::switchState(rt::make<PxState>());
    step();
    EXPECT_EQ(touches().getByID(3), nullptr);
    EXPECT_EQ(swipes.back(), "");
}

// Touches are read whatever the mouse's enabled flag says, and are placed
// through the scale mode like the mouse.
TEST_F(TouchTest, TouchesIgnoreTheMouseSwitchAndFollowTheScale) {
    PxG::mouse->enabled = false;
    stage->resize(2560, 1440);
    send(TouchEvent::TOUCH_BEGIN, 0, 21, 5);
    step();
    PxTouch* t = touches().getByID(0);
    ASSERT_TRUE(t && t->get_justPressed());
    EXPECT_EQ(t->_globalScreenX, 10);
    EXPECT_EQ(t->_globalScreenY, 2);
}

TEST_F(TouchTest, DistanceToATouchFromAnObjectsPivot) {
    send(TouchEvent::TOUCH_BEGIN, 0, 3, 4);
    step();
    PxTouch* t = touches().getByID(0);
    auto o = rt::make<PxObject>(0, 0, 1, 1);
    EXPECT_EQ(PxMath::distanceToTouch(o.get(), t), 5);
    EXPECT_FALSE(PxMath::isDistanceToTouchWithin(o.get(), t, 5));
    EXPECT_TRUE(PxMath::isDistanceToTouchWithin(o.get(), t, 5, true));
    EXPECT_EQ(PxMath::distanceToTouch(o.get(), nullptr), 0);
    EXPECT_FALSE(PxMath::isDistanceToTouchWithin(nullptr, t, 100));
}

// Destroyed, the manager stops listening: later events find nothing to
// change instead of lists that are gone.
TEST_F(TouchTest, ADestroyedManagerTakesNoMoreEvents) {
    send(TouchEvent::TOUCH_BEGIN, 1);
    step();
    rt::Ref<PxTouch> t = touches().getByID(1);
    touches().destroy();
    EXPECT_EQ(t->input, nullptr);
    send(TouchEvent::TOUCH_BEGIN, 2);
    send(TouchEvent::TOUCH_END, 1);
    touches().update();
    touches().reset();
    EXPECT_EQ(touches().getByID(2), nullptr);
    EXPECT_EQ(touches().getFirst(), nullptr);
}

} // namespace
