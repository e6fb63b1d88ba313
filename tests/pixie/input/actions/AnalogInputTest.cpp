/*
 * Checks analog actions and their inputs from two sides. The plain tests set an input's axis
 * states by hand or feed it positions, so the trigger rules and the arithmetic are tried without a
 * game. The fixture tests inject mouse events or pad controls, let step() run the game, and then
 * ask the action through check(). That order matters, because motion is measured from the previous
 * evaluation and a repeated check in one frame no longer carries values.
 */
#include "ActionsFixture.h"

#include "pixie/input/actions/PxActionAnalog.h"
#include "pixie/input/actions/PxActionInputAnalogMouseMotion.h"
#include "pixie/input/actions/PxActionInputAnalogMousePosition.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/mouse/PxMouseButtonID.h"

#include <cmath>
#include <limits>

namespace analoginputtest {

namespace {

using namespace actionstest;
using A = AnalogAxis;
using G = PxGamepadInputID;

// Adds nothing to the fixture; it only gives the tests that need a running game a suite name of
// their own.
class AnalogInputTest : public ActionsFixture {};

TEST(AnalogTrigger, AxisSelectorsAndTheWholeStick) {
    // Here x and y are the statuses given to xMoved and yMoved, not stick positions.
    struct Row {
        int32_t axis, trigger, x, y;
        bool expected;
    };
    const int32_t JP = S::JUST_PRESSED, P = S::PRESSED, R = S::RELEASED, JR = S::JUST_RELEASED;
    // As a trigger, PRESSED also accepts an axis that is JUST_PRESSED, and RELEASED one that is
    // JUST_RELEASED. The two JUST_ triggers are stricter: with EITHER_AXIS they fail as soon as
    // the other axis is PRESSED.
    const Row rows[] = {
        {A::X_AXIS, P, JP, R, true},
        {A::X_AXIS, P, R, P, false},
        {A::Y_AXIS, JR, P, JR, true},
        {A::BOTH_AXES, P, P, JP, true},
        {A::BOTH_AXES, P, P, R, false},
        {A::EITHER_AXIS, P, R, JP, true},
        {A::EITHER_AXIS, R, P, JR, true},
        {A::EITHER_AXIS, R, P, P, false},
        // The stick as a whole starts moving: one axis starts, the other
        // is not already moving.
        {A::EITHER_AXIS, JP, JP, R, true},
        {A::EITHER_AXIS, JP, JP, JP, true},
        {A::EITHER_AXIS, JP, JR, JP, true},
        {A::EITHER_AXIS, JP, P, JP, false},
        {A::EITHER_AXIS, JP, JP, P, false},
        {A::EITHER_AXIS, JR, JR, R, true},
        {A::EITHER_AXIS, JR, R, JR, true},
        {A::EITHER_AXIS, JR, JR, P, false},
        {A::EITHER_AXIS, 5, P, P, false},
        {4, P, P, P, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "axis " << row.axis << " trigger " << row.trigger << " x " << row.x
                                        << " y " << row.y);
        // The constructor takes the trigger before the axis, the reverse of the row's order; both
        // are int32_t, so swapping them would still compile.
        PxActionInputAnalogMousePosition input(row.trigger, row.axis);
        input.x = 3;
        input.y = 4;
        input.xMoved->current = row.x;
        input.yMoved->current = row.y;
        PxActionAnalog action("a");
        EXPECT_EQ(input.check(&action), row.expected);
        // A triggered input hands over its values.
        EXPECT_EQ(action._x.has_value(), row.expected);
        // An input that does not trigger leaves the action's values empty, so _y may be
        // dereferenced only for rows that expect a trigger.
        if (row.expected) { EXPECT_EQ(*action._y, 4); }
    }
}

// The dead zone is compared after scaling, not in pixels: at 10 pixels a unit, 0.5 pixels become
// 0.05, which is under 0.1 and reads 0, while 1 pixel becomes exactly 0.1 and is kept.
TEST(AnalogMouseMotion, DeltasInUnitsWithDeadZoneAndInversion) {
    struct Row {
        const char* what;
        int32_t pixelsPerUnit;
        double deadZone;
        bool invertY, invertX;
        double toX, toY;  // from (0, 0)
        double x, y;
    };
    const Row rows[] = {
        {"ten pixels a unit", 10, 0.1, false, false, 200, 100, 20, 10},
        {"below the dead zone", 10, 0.1, false, false, 0.5, -0.9, 0, 0},
        {"at the dead zone", 10, 0.1, false, false, 1, -1, 0.1, -0.1},
        {"inverted y", 10, 0.1, true, false, 0, 30, 0, -3},
        {"inverted x", 10, 0.1, false, true, 30, 0, -3, 0},
        {"no unit is one pixel", 0, 0.1, false, false, 5, 7, 5, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a new input, whose last position is (0, 0), so toX and toY are also the
        // distances moved. Note that invertY comes before invertX.
        PxActionInputAnalogMouseMotion input(S::PRESSED, A::EITHER_AXIS, row.pixelsPerUnit, row.deadZone, row.invertY,
                                             row.invertX);
        input.updateXYPosition(row.toX, row.toY);
        EXPECT_DOUBLE_EQ(input.x, row.x);
        EXPECT_DOUBLE_EQ(input.y, row.y);
        // The last position advances even when the dead zone swallows the movement, so tiny steps
        // do not add up over several updates.
        EXPECT_EQ(input.lastX, row.toX);
    }
    // NaN counts as moving.
    PxActionInputAnalogMousePosition position(S::PRESSED);
    position.updateValues(std::numeric_limits<double>::quiet_NaN(), 0);
    // Repeating an ordinary value counts as standing still, but NaN never equals itself, so this
    // second update still sees x change. The 0 given for y both times leaves yMoved RELEASED.
    position.updateValues(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(position.xMoved->current, S::PRESSED);
    EXPECT_EQ(position.yMoved->current, S::RELEASED);
}

TEST_F(AnalogInputTest, MouseMotionAndPositionThroughAnAction) {
    // No unit is given, and 200 pixels read as 20: the motion input divides by 10 by default,
    // while the position input hands on 200 unchanged.
    rt::Ref<PxActionAnalog> motion = rt::make<PxActionAnalog>("look")->addMouseMotion(S::PRESSED);
    rt::Ref<PxActionAnalog> position = rt::make<PxActionAnalog>("point")->addMousePosition(S::PRESSED);
    mouseAt(200, 100);
    step();
    EXPECT_TRUE(motion->check());
    EXPECT_EQ(motion->get_x(), 20);
    EXPECT_EQ(motion->get_y(), 10);
    EXPECT_TRUE(position->check());
    EXPECT_EQ(position->get_x(), 200);

    // A cached answer in the same frame keeps the trigger but not the values.
    EXPECT_TRUE(motion->check());
    // get_x() turns an empty value into 0, so only toString() tells "no value" from a real 0.
    EXPECT_EQ(motion->get_x(), 0);
    EXPECT_EQ(motion->toString(), "PxAction(ANALOG) name:look x/y:null,null");

    step();
    EXPECT_FALSE(motion->check());
    EXPECT_FALSE(position->check());
    mouseAt(200, 130);
    step();
    EXPECT_TRUE(motion->check());
    // One moving axis is enough to trigger: x stayed at 200 and reads 0, while y went from 100 to
    // 130, which is 3 units.
    EXPECT_EQ(motion->get_x(), 0);
    EXPECT_EQ(motion->get_y(), 3);
    EXPECT_TRUE(position->check());
}

TEST_F(AnalogInputTest, ClickAndDragCountsOnlyWhileTheButtonIsHeld) {
    rt::Ref<PxActionAnalog> drag =
        rt::make<PxActionAnalog>("drag")->addMouseClickAndDragMotion(PxMouseButtonID::LEFT, S::PRESSED);
    mouseAt(100, 0);
    step();
    // This failing check still records x = 100 as the last position. Without it the next one would
    // measure 150 from 0 and read 15 instead of 5.
    EXPECT_FALSE(drag->check());
    mouseAt(150, 0);
    mouseEvent(platform::MouseEvent::MOUSE_DOWN);
    step();
    // Measured from the previous evaluation, not from the press.
    EXPECT_TRUE(drag->check());
    EXPECT_EQ(drag->get_x(), 5);
    mouseEvent(platform::MouseEvent::MOUSE_UP);
    mouseAt(300, 0);
    step();
    EXPECT_FALSE(drag->check());
}

TEST_F(AnalogInputTest, GamepadSticksAndDpad) {
    platform::GameInputDevice& pad = addPad();
    rt::Ref<PxActionAnalog> started = rt::make<PxActionAnalog>("s")->addGamepad(G::LEFT_ANALOG_STICK, S::JUST_PRESSED);
    rt::Ref<PxActionAnalog> dpad = rt::make<PxActionAnalog>("d")->addGamepad(G::DPAD, S::PRESSED);
    rt::Ref<PxActionAnalog> everyPad =
        rt::make<PxActionAnalog>("all")->addGamepad(G::LEFT_ANALOG_STICK, S::PRESSED, A::EITHER_AXIS,
                                                   PxInputDeviceID::ALL);
    step();
    EXPECT_FALSE(started->check());

    pad.setAxis(0, 1);
    step();
    EXPECT_TRUE(started->check());
    EXPECT_GT(started->get_x(), 0.9);
    // The same push that starts the other action does not trigger an input bound to all pads.
    EXPECT_FALSE(everyPad->check());
    // Pushing it also up does not start it again.
    pad.setAxis(1, -1);
    // x is already PRESSED when y becomes JUST_PRESSED, the case the trigger table rejects for a
    // whole stick.
    step();
    EXPECT_FALSE(started->check());

    struct Row {
        std::vector<int> held;
        double x, y;
    };
    // Left wins over right when both are held instead of cancelling out, and down is positive y.
    const Row rows[] = {
        {{PAD_DPAD_LEFT, PAD_DPAD_UP}, -1, -1},
        {{PAD_DPAD_LEFT, PAD_DPAD_RIGHT}, -1, 0},
        {{PAD_DPAD_DOWN}, 0, 1},
    };
    for (const Row& row : rows) {
        // Buttons stay as they were set, so all four are let go first to keep one row's directions
        // out of the next.
        for (int b : {PAD_DPAD_UP, PAD_DPAD_DOWN, PAD_DPAD_LEFT, PAD_DPAD_RIGHT}) pad.setButton(b, false);
        for (int b : row.held) pad.setButton(b, true);
        step();
        EXPECT_TRUE(dpad->check());
        EXPECT_EQ(dpad->get_x(), row.x);
        EXPECT_EQ(dpad->get_y(), row.y);
    }

    // Without a pad in use the values read 0.
    removePad(pad);
    step();
    EXPECT_FALSE(dpad->check());
    EXPECT_EQ(dpad->inputs->at(0)->type, PxInputType::ANALOG);
}

TEST_F(AnalogInputTest, TheMostRecentlyBoundTriggeredInputSuppliesTheValues) {
    auto action = rt::make<PxActionAnalog>("both");
    // Both inputs trigger on this move but give different numbers: the position (40, 20), and the
    // motion at 2 pixels a unit (20, 10). Reading 20 and 10 therefore shows that the later binding
    // won.
    action->addMousePosition(S::PRESSED)->addMouseMotion(S::PRESSED, A::EITHER_AXIS, 2);
    mouseAt(40, 20);
    step();
    EXPECT_TRUE(action->check());
    EXPECT_EQ(action->get_x(), 20);
    EXPECT_EQ(action->get_y(), 10);
    // update() clears the values before evaluating.
    step();
    // The mouse has not moved since the last step, so nothing triggers and the earlier 20 must not
    // linger.
    action->update();
    EXPECT_FALSE(action->triggered);
    EXPECT_EQ(action->get_x(), 0);
}

} // namespace

} // namespace analoginputtest
