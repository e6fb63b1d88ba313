// Pictures out of GL: drawing into a bitmap (through a render texture
// seeded with its pixels), into a fresh picture, and reading the window.
#include "platform/bitmap/BitmapData.h"
#include "platform/gl/RendererImpl.h"

#include <cstring>
#include <vector>

namespace platform {

// Draws source over a copy of target's pixels held in a render texture, then reads that texture
// back into the bitmap. A target that is empty, or longer than maxTextureSize on either side, is
// left as it was without an error.
void Renderer::renderToBitmap(const DisplayObject& source, BitmapData& target, const Matrix& matrix,
                              const ColorTransform* colorTransform, BlendMode blend, const Rectangle* clipRect,
                              bool smoothing) {
    auto& I = *impl_;
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0 || w > I.textures.maxTextureSize || h > I.textures.maxTextureSize) return;
    // May run in the middle of a stage render: keep its batch and targets.
    I.flush();
    // An empty target stack means no stage render is under way, so this call sets up the GL state
    // itself. Inside one, beginDraw would reset the batch and the counters of the frame being
    // drawn.
    const bool outer = I.targets.empty();
    if (outer) I.beginDraw();
    gl::RenderTexture rt = I.acquire(w, h);
    // Start from the bitmap's own pixels.
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> before(n * 4);
    gl::toPremultipliedRgba(target.pixels(), n, before.data());
    glBindTexture(GL_TEXTURE_2D, rt.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
    I.pushTexture(rt);
    bool clipped = false;
    if (clipRect) {
        clipped = true;
        // pushClip adds an entry even when nothing is left to draw, so this exit has to pop it
        // too.
        if (!I.pushClip(*clipRect)) {
            I.popClip();
            I.popTarget();
            I.textures.release(rt);
            return;
        }
    }
    RenderState root;
    root.world = matrix;
    if (colorTransform) root.colorTransform = *colorTransform;
    root.blend = blend;
    const bool oldSmooth = I.batch.forceSmooth;
    I.batch.forceSmooth = oldSmooth || smoothing;
    I.renderContent(*this, source, root);
    // Quads still queued are not in the texture yet, so the flush comes before glReadPixels; the
    // read comes before popTarget, which can bind another framebuffer.
    I.flush();
    I.batch.forceSmooth = oldSmooth;
    std::vector<uint8_t> after(n * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    if (clipped) I.popClip();
    I.popTarget();
    I.textures.release(rt);
    // Only pixels the drawing changed are converted back, so untouched
    // translucent pixels keep their exact values.
    uint32_t* out = target.mutablePixels();
    const bool opaque = !target.transparent();
    for (size_t i = 0; i < n; ++i) {
        // At alpha 1 a premultiplied channel can only be 0 or 1, so a red of 100 would come back
        // as 0 or 255 if every pixel were converted.
        if (std::memcmp(&before[i * 4], &after[i * 4], 4) == 0) continue;
        const uint32_t c = gl::fromPremultipliedRgba(&after[i * 4]);
        // An opaque bitmap keeps alpha 255 whatever the blending left: 0x80FF0000 is stored as
        // 0xFFFF0000.
        out[i] = opaque ? (c | 0xFF000000u) : c;
    }
    target.markChanged();
    if (outer) I.targets.clear();
}

std::vector<uint8_t> Renderer::renderToPixels(const DisplayObject& source, int width, int height,
                                             const Matrix& matrix) {
    auto& I = *impl_;
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || width > I.textures.maxTextureSize || height > I.textures.maxTextureSize) return out;
    I.flush();
    const bool outer = I.targets.empty();
    if (outer) I.beginDraw();
    gl::RenderTexture rt = I.acquire(width, height);
    I.pushTexture(rt);
    glDisable(GL_SCISSOR_TEST);
    // The acquired texture may still hold an earlier picture, and glClear obeys the scissor, hence
    // the disable before it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    RenderState root;
    root.world = matrix;
    I.renderContent(*this, source, root);
    I.flush();
    out.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    I.popTarget();
    I.textures.release(rt);
    if (outer) I.targets.clear();
    return out;
}

// Returns only the part inside the last stage, so the result can be smaller than asked for: x = -5
// with width 20 gives rows of 15 pixels. It is empty before the first renderStage, when the stage
// size is still 0.
std::vector<uint8_t> Renderer::readPixels(int x, int y, int width, int height) {
    auto& I = *impl_;
    I.flush();
    const int W = I.lastStageW, H = I.lastStageH;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(W, x + width), y1 = std::min(H, y + height);
    std::vector<uint8_t> out;
    if (x1 <= x0 || y1 <= y0) return out;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts window rows from the bottom. With H = 720, y = 10 and height = 20 the read starts
    // at row 690, and the loop below turns the rows over.
    glReadPixels(x0, H - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int j = 0; j < h; ++j) std::memcpy(out.data() + j * row, raw.data() + (h - 1 - j) * row, row);
    // A caller may be in the middle of drawing into a texture, so its framebuffer is bound again.
    if (!I.targets.empty()) glBindFramebuffer(GL_FRAMEBUFFER, I.targets.back().fbo);
    return out;
}

rt::Ref<BitmapData> Renderer::readFramebuffer() {
    auto& I = *impl_;
    const int W = I.lastStageW, H = I.lastStageH;
    std::vector<uint8_t> rgba = readPixels(0, 0, W, H);
    auto bmp = rt::make<BitmapData>(W, H, true, 0);
    uint32_t* out = bmp->mutablePixels();
    for (size_t i = 0; i < static_cast<size_t>(W) * H && i * 4 < rgba.size(); ++i)
        out[i] = gl::fromPremultipliedRgba(&rgba[i * 4]);
    bmp->markChanged();
    return bmp;
}
} // namespace platform
