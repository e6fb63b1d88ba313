/*
 * Turns the wheel's delta into a pressed state for one direction: update steps the state, and
 * check compares the trigger with it.
 */
#include "pixie/input/actions/PxActionInputDigitalMouseWheel.h"

#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"

PxActionInputDigitalMouseWheel::PxActionInputDigitalMouseWheel(bool positive, int32_t trigger)
    : PxActionInputDigital(PxInputDevice::MOUSE_WHEEL, 0, trigger), input(rt::make<PxInput>(0)),
      sign(positive ? 1 : -1) {}

void PxActionInputDigitalMouseWheel::update() {
    const PxMouse* mouse = PxG::mouse.get();
    // With sign -1 a delta of -3 gives 3 and counts as pressed, while 0 never does. The product is
    // 64-bit because sign can be set by name and could overflow 32 bits.
    follow(input.get(), mouse && static_cast<int64_t>(mouse->wheel) * sign > 0);
}

bool PxActionInputDigitalMouseWheel::check(PxAction*) { return input && compareState(trigger, input->current); }

PX_REGISTER(PxActionInputDigitalMouseWheel, "pixie.input.actions.PxActionInputDigitalMouseWheel") {
    using W = PxActionInputDigitalMouseWheel;
    r.field("input", &W::input);
    r.field("sign", &W::sign);
    r.constructor<bool, int32_t>();
}
