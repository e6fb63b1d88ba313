/*
 * Groups a gamepad's analog queries by creating one value list and two state lists for the same
 * gamepad. The state lists differ only in their status: an axis leaving the dead zone counts as a
 * button just pressed, and one returning as a button just released.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/Callback.h"

PxGamepadAnalogList::PxGamepadAnalogList(PxGamepad* gamepad)
    : value(rt::make<PxGamepadAnalogValueList>(gamepad)),
      justMoved(rt::make<PxGamepadAnalogStateList>(PxInputStatus::JUST_PRESSED, gamepad)),
      justReleased(rt::make<PxGamepadAnalogStateList>(PxInputStatus::JUST_RELEASED, gamepad)) {}

PX_REGISTER(PxGamepadAnalogList, "pixie.input.gamepad.lists.PxGamepadAnalogList") {
    using L = PxGamepadAnalogList;
    r.field("value", &L::value);
    r.field("justMoved", &L::justMoved);
    r.field("justReleased", &L::justReleased);
    r.constructor<PxGamepad*>({rt::Dynamic()});
}
