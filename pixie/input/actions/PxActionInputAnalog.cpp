/*
 * Turns an x and y pair into one moving state per axis and tests a trigger against them. A
 * subclass's update feeds numbers to updateValues, which steps both states and stores the pair.
 * check then combines the states as axis asks and, on a match, offers the pair to the action, so
 * it judges whatever the last updateValues left behind.
 */
#include "pixie/input/actions/PxActionInputAnalog.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/actions/PxAction.h"

using S = PxInputStatus;

PxActionInputAnalog::PxActionInputAnalog(PxInputDevice device, int32_t inputID, int32_t trigger, int32_t axis,
                                         int32_t deviceID)
    : PxActionInput(PxInputType::ANALOG, device, inputID, trigger, deviceID), axis(axis) {}

void PxActionInputAnalog::updateValues(double newX, double newY) {
    // NaN is not 0: it counts as moving.
    follow(xMoved.get(), !(newX == 0));
    follow(yMoved.get(), !(newY == 0));
    y = newY;
    x = newX;
}

// Unlike check, which reads a missing state as RELEASED, this answers false for a missing one
// whatever state is asked.
bool PxActionInputAnalog::checkAxis(bool isX, int32_t state) const {
    const PxInput* moved = isX ? xMoved.get() : yMoved.get();
    return moved && compareState(state, moved->current);
}

bool PxActionInputAnalog::check(PxAction* action) {
    // The states can be set by name, so either may be null; such an axis counts as still.
    const int32_t X = xMoved ? xMoved->current : S::RELEASED;
    const int32_t Y = yMoved ? yMoved->current : S::RELEASED;
    bool result = false;
    switch (axis) {
    case AnalogAxis::X_AXIS: result = compareState(trigger, X); break;
    case AnalogAxis::Y_AXIS: result = compareState(trigger, Y); break;
    case AnalogAxis::BOTH_AXES: result = compareState(trigger, X) && compareState(trigger, Y); break;
    case AnalogAxis::EITHER_AXIS:
        // The stick as a whole: it starts moving when one axis starts while
        // the other is not already moving, and stops likewise.
        switch (trigger) {
        case S::PRESSED: result = S::isPressed(X) || S::isPressed(Y); break;
        case S::RELEASED: result = S::isReleased(X) || S::isReleased(Y); break;
        case S::JUST_PRESSED:
            // X JUST_PRESSED while Y is PRESSED gives false, because the stick was already moving.
            result = (X == S::JUST_PRESSED && (Y == S::JUST_PRESSED || S::isReleased(Y))) ||
                     (S::isReleased(X) && Y == S::JUST_PRESSED);
            break;
        case S::JUST_RELEASED:
            // X stopping while Y is still PRESSED does not count as a stop.
            result = (X == S::JUST_RELEASED && S::isReleased(Y)) || (S::isReleased(X) && Y == S::JUST_RELEASED);
            break;
        default: break;
        }
        break;
    default: break;
    }
    if (result && action) {
        // Each coordinate is filled separately, so one already set stays while the other is taken
        // from here.
        if (!action->_x) action->_x = x;
        if (!action->_y) action->_y = y;
    }
    return result;
}

PX_REGISTER(PxActionInputAnalog, "pixie.input.actions.PxActionInputAnalog") {
    using A = PxActionInputAnalog;
    r.field("axis", &A::axis);
    r.field("x", &A::x);
    r.field("y", &A::y);
    r.field("xMoved", &A::xMoved);
    r.field("yMoved", &A::yMoved);
    r.staticProperty("A_X", +[] { return A::A_X; });
    r.staticProperty("A_Y", +[] { return A::A_Y; });
    r.method("updateValues", &A::updateValues);
    r.method("checkAxis", &A::checkAxis);
}
