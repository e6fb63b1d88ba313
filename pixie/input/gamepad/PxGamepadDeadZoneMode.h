#pragma once
// How a stick's axes meet the dead zone: each by itself, or together by the length of the stick's vector.
#include "runtime/Enum.h"

enum class PxGamepadDeadZoneMode { INDEPENDENT_AXES, CIRCULAR };
PX_ENUM_DECLARE(PxGamepadDeadZoneMode)
