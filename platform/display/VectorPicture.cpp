/*
 * Draws vector shapes once into a bitmap just large enough for their bounds, shifting them to its
 * origin and then placing the bitmap back by the same whole-pixel offset.
 */
#include "platform/display/VectorPicture.h"

#include "platform/display/Graphics.h"
#include "platform/display/VectorRaster.h"

#include <cmath>

namespace platform {

rt::Ref<Bitmap> pictureOfVectorGraphics(const Graphics& graphics, bool smoothing) {
    Rectangle area;
    if (!graphics.bounds(area) || area.width <= 0 || area.height <= 0) return nullptr;
    // Sizes run from the floored corner: x 10.6 and width 5 give left 10 and ceil(5.6) = 6 pixels,
    // where 5 would cut the right edge.
    const double left = std::floor(area.x), top = std::floor(area.y);
    const int width = int(std::ceil(area.x + area.width - left)), height = int(std::ceil(area.y + area.height - top));
    auto pixels = rt::make<BitmapData>(width, height, true, 0);
    Matrix matrix;
    matrix.translate(-left, -top);
    rasterizeGraphics(graphics, *pixels, matrix);
    auto picture = rt::make<Bitmap>(pixels, smoothing);
    picture->setX(left);
    picture->setY(top);
    return picture;
}

} // namespace platform
