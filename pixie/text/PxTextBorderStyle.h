#pragma once
// The border a text draws under itself: none, a drop shadow, an outline of
// eight copies around the text, or a cheaper outline of the four corners.
#include "runtime/Enum.h"

enum class PxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };
PX_ENUM_DECLARE(PxTextBorderStyle)
