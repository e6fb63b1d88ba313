/*
 * Ties the three attachment values to their dotted runtime name.
 */
#include "pixie/input/gamepad/PxGamepadAttachment.h"

PX_ENUM_DEFINE(PxGamepadAttachment, "pixie.input.gamepad.PxGamepadAttachment", false, WII_NUNCHUCK,
               WII_CLASSIC_CONTROLLER, NONE)
