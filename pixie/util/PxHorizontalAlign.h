#pragma once
// Where the game picture sits horizontally in a wider window.
#include "runtime/Enum.h"

enum class PxHorizontalAlign { LEFT, CENTER, RIGHT };
PX_ENUM_DECLARE(PxHorizontalAlign)
