#pragma once
// Where along the image a wave acts: everywhere, fading out from the start
// to the centre, or fading in from the centre to the end.
#include "runtime/Enum.h"

enum class PxWaveMode { ALL, START, END };
PX_ENUM_DECLARE(PxWaveMode)
