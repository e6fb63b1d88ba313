#pragma once
// The GL renderer draws no paths, curves or gradients (see Graphics.h). A
// display object that shows such shapes on screen carries a picture of
// them drawn once on the CPU.
#include "platform/display/Bitmap.h"

namespace platform {

class Graphics;

// A bitmap of the graphics' vector shapes placed where they are drawn, in
// the owner's space; null when nothing has been drawn.
rt::Ref<Bitmap> pictureOfVectorGraphics(const Graphics& graphics, bool smoothing = true);

} // namespace platform
