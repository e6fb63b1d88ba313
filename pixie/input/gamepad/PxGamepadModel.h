#pragma once
// The gamepad models the engine tells apart by device name; UNKNOWN is read
// through the XInput mapping.
#include "runtime/Enum.h"

enum class PxGamepadModel {
    LOGITECH,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    SWITCH_PRO,
    SWITCH_JOYCON_LEFT,
    SWITCH_JOYCON_RIGHT,
    UNKNOWN,
};
PX_ENUM_DECLARE(PxGamepadModel)
