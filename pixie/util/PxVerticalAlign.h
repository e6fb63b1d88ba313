#pragma once
// Where the game picture sits vertically in a taller window.
#include "runtime/Enum.h"

enum class PxVerticalAlign { TOP, CENTER, BOTTOM };
PX_ENUM_DECLARE(PxVerticalAlign)
