#pragma once
// Where a drop-down list opens: above the header when it would run off the
// bottom of the screen (Automatic), always below (Down) or always above (Up).
#include "runtime/Enum.h"

enum class PxUIDropDownMenuDropDirection { Automatic, Down, Up };
PX_ENUM_DECLARE(PxUIDropDownMenuDropDirection)
