#pragma once
// The two kinds of action and action input: on/off, or on/off with an x and
// a y value.
#include "runtime/Enum.h"

enum class PxInputType { DIGITAL, ANALOG };
PX_ENUM_DECLARE(PxInputType)
