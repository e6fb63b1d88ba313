#pragma once
// The kinds of device an input action can read.
#include "runtime/Enum.h"

enum class PxInputDevice {
    UNKNOWN,
    MOUSE,
    MOUSE_WHEEL,
    KEYBOARD,
    GAMEPAD,
    STEAM_CONTROLLER,
    IPXINPUT_OBJECT,
    OTHER,
    ANDROID,
    ALL,
    NONE
};
PX_ENUM_DECLARE(PxInputDevice)
