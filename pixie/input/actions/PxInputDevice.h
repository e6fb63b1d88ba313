#pragma once
// The device kind an action input listens to. ALL and NONE address every
// or no kind when the action manager assigns sets to devices.
#include "runtime/Enum.h"

#include <string>

enum class PxInputDevice { UNKNOWN, MOUSE, MOUSE_WHEEL, KEYBOARD, GAMEPAD, STEAM_CONTROLLER, IPXINPUT_OBJECT, OTHER, ANDROID, ALL, NONE };
PX_ENUM_DECLARE(PxInputDevice)
