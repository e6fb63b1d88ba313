#pragma once
// How a tilemap turns a map of 0/1 walls into tile indices when it loads:
// OFF keeps the indices, AUTO and ALT give the 16 edge shapes (ALT also
// marks inner corners), FULL the 47 shapes that read all eight neighbours.
#include "runtime/Enum.h"

enum class PxTilemapAutoTiling { OFF, AUTO, ALT, FULL };
PX_ENUM_DECLARE(PxTilemapAutoTiling)
