#pragma once
// How a fill bar's filled part grows: from one edge, from the middle
// outwards, or from both ends inwards.
#include "runtime/Enum.h"

enum class PxBarFillDirection {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN
};
PX_ENUM_DECLARE(PxBarFillDirection)
