#pragma once
// HORIZONTAL shifts an image's rows sideways, VERTICAL its columns up and
// down.
#include "runtime/Enum.h"

enum class PxWaveDirection { HORIZONTAL, VERTICAL };
PX_ENUM_DECLARE(PxWaveDirection)
