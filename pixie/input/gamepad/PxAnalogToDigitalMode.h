#pragma once
// Whether a stick drives its four direction buttons, its analog values, or both.
#include "runtime/Enum.h"

enum class PxAnalogToDigitalMode { BOTH, ONLY_DIGITAL, ONLY_ANALOG };
PX_ENUM_DECLARE(PxAnalogToDigitalMode)
