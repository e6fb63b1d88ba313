/*
 * Ties the two dead zone modes to their dotted runtime name.
 */
#include "pixie/input/gamepad/PxGamepadDeadZoneMode.h"

PX_ENUM_DEFINE(PxGamepadDeadZoneMode, "pixie.input.gamepad.PxGamepadDeadZoneMode", false, INDEPENDENT_AXES, CIRCULAR)
