/*
 * Registers PxGamepadModel with the runtime, listing the models in the enum's own order.
 */
#include "pixie/input/gamepad/PxGamepadModel.h"

PX_ENUM_DEFINE(PxGamepadModel, "pixie.input.gamepad.PxGamepadModel", false, LOGITECH, OUYA, PS4, PSVITA, XINPUT,
               MAYFLASH_WII_REMOTE, WII_REMOTE, MFI, SWITCH_PRO, SWITCH_JOYCON_LEFT, SWITCH_JOYCON_RIGHT, UNKNOWN)
