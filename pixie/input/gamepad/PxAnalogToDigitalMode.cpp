/*
 * Defines the reflected names of the three stick modes.
 */
#include "pixie/input/gamepad/PxAnalogToDigitalMode.h"

PX_ENUM_DEFINE(PxAnalogToDigitalMode, "pixie.input.gamepad.PxAnalogToDigitalMode", false, BOTH, ONLY_DIGITAL,
               ONLY_ANALOG)
