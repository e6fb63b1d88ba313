/*
 * Defines the reflected PxInputDevice names, in the header's order.
 */
#include "pixie/input/actions/PxInputDevice.h"

PX_ENUM_DEFINE(PxInputDevice, "pixie.input.actions.PxInputDevice", false, UNKNOWN, MOUSE, MOUSE_WHEEL, KEYBOARD,
               GAMEPAD, STEAM_CONTROLLER, IPXINPUT_OBJECT, OTHER, ANDROID, ALL, NONE)
