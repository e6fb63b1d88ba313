#pragma once
// Draws the vector commands of a Graphics (fills, gradient fills, lines,
// rectangles, rounded rectangles, ellipses, paths) into a bitmap on the CPU,
// anti-aliased, through cairo's image back end: the same pixels on every
// machine, with or without a display.
//
// The shapes are drawn into a scratch image covering only the affected
// pixels, which is then put onto the target through the colour transform
// and blend mode the same way BitmapData::draw puts a bitmap, so the clip
// rule (a pixel whose centre lies inside) and the blend equations match.
// Bitmap and shader fills, quads and triangles are not drawn here.
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class Graphics;

void rasterizeGraphics(const Graphics& graphics, BitmapData& target, const Matrix& matrix,
                       const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::NORMAL,
                       const Rectangle* clipRect = nullptr);

} // namespace platform
