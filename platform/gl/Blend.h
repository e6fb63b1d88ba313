#pragma once
// The GL blend equation and factors of each blend mode, on premultiplied
// colour.
#include "platform/display/BlendMode.h"

namespace platform::gl {

// BitmapData's drawing on the CPU mirrors these equations: change both
// together.
void applyBlend(BlendMode mode);

} // namespace platform::gl
