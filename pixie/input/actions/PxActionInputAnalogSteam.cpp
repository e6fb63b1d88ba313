/*
 * Makes the analog controller binding constructible by name, with axis and device handle optional.
 */
#include "pixie/input/actions/PxActionInputAnalogSteam.h"

PX_REGISTER(PxActionInputAnalogSteam, "pixie.input.actions.PxActionInputAnalogSteam") {
    r.constructor<int32_t, int32_t, int32_t, int32_t>(
        {rt::Dynamic(AnalogAxis::EITHER_AXIS), rt::Dynamic(PxInputDeviceID::ALL)});
}
