/*
 * Draws and measures the own content of three kinds of display object, leaving children aside.
 * renderSelf hands recorded graphics or pixels to the renderer and skips the call when there is
 * nothing to draw. localContentBounds fills a local box and returns whether there is one; for
 * graphics that answer comes straight from Graphics::bounds.
 */
#include "platform/display/Sprite.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/gl/Renderer.h"

namespace platform {

Sprite::Sprite() : graphics_(rt::make<Graphics>()) {}
Sprite::~Sprite() = default;

void Sprite::renderSelf(Renderer& renderer, const RenderState& state) const {
    if (!graphics_->empty()) renderer.drawGraphics(*graphics_, state);
}

bool Sprite::localContentBounds(Rectangle& out) const { return graphics_->bounds(out); }

Shape::Shape() : graphics_(rt::make<Graphics>()) {}
Shape::~Shape() = default;

void Shape::renderSelf(Renderer& renderer, const RenderState& state) const {
    if (!graphics_->empty()) renderer.drawGraphics(*graphics_, state);
}

bool Shape::localContentBounds(Rectangle& out) const { return graphics_->bounds(out); }

Bitmap::Bitmap(rt::Ref<BitmapData> bitmapData, bool smooth)
    : smoothing(smooth), bitmapData_(std::move(bitmapData)) {}
Bitmap::~Bitmap() = default;

void Bitmap::renderSelf(Renderer& renderer, const RenderState& state) const {
    if (bitmapData_ && bitmapData_->width() > 0 && bitmapData_->height() > 0)
        renderer.drawBitmap(*bitmapData_, smoothing, state);
}

bool Bitmap::localContentBounds(Rectangle& out) const {
    if (!bitmapData_) return false;
    // A zero-sized bitmap still reports a box here, although renderSelf draws nothing for it.
    out = Rectangle(0, 0, bitmapData_->width(), bitmapData_->height());
    return true;
}

} // namespace platform
