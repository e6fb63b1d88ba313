#pragma once
// How cameras draw: textured quads handed to the GPU (DRAW_TILES, the only
// one this engine uses with its OpenGL window), or software blitting into a
// bitmap buffer.
#include "runtime/Enum.h"

enum class PxRenderMethod { DRAW_TILES, BLITTING };
PX_ENUM_DECLARE(PxRenderMethod)
