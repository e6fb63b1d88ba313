#pragma once
// What is plugged into a Wii remote; it decides which controls the remote's mappings read.
#include "runtime/Enum.h"

enum class PxGamepadAttachment { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };
PX_ENUM_DECLARE(PxGamepadAttachment)
