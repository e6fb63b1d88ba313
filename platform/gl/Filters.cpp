// Shader filters: an object with any is drawn into a render texture the
// size of its visible bounds, each filter's shader draws that picture into
// the next, and the last is composited where the object stands.
#include "platform/display/Shader.h"
#include "platform/gl/RendererImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Renderer::Impl::drawTextureQuad(GLuint tex, int w, int h, bool smooth, const rt::Ref<Shader>& shader,
                                     const RenderState& st, double x, double y) {
    scratch->clear();
    scratch->beginShaderFill(shader);
    const double rect[4] = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    const double tr[2] = {x, y};
    scratch->drawQuads(rect, 4, nullptr, 0, tr, 2);
    writer.texOverride = {true, tex, w, h, smooth};
    writer.drawGraphics(*scratch, st);
    flush();
    writer.texOverride = gl::VertexWriter::Override();
    scratch->clear();
}

void Renderer::Impl::renderFiltered(Renderer& r, const DisplayObject& o, const RenderState& st) {
    Rectangle b;
    if (!o.boundsIn(st.world, b)) return;
    b = b.intersection(targets.targetRect());
    gl::IRect clip;
    if (targets.currentClip(clip)) b = b.intersection(Rectangle(clip.x, clip.y, clip.w, clip.h));
    if (b.isEmpty()) return;
    const int x0 = static_cast<int>(std::floor(b.x)), y0 = static_cast<int>(std::floor(b.y));
    const int w = std::min(static_cast<int>(std::ceil(b.right())) - x0, textures.maxTextureSize);
    const int h = std::min(static_cast<int>(std::ceil(b.bottom())) - y0, textures.maxTextureSize);
    if (w <= 0 || h <= 0) return;
    flush();
    gl::RenderTexture src = acquire(w, h);
    pushTexture(src);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    RenderState inner = st;
    inner.world.concat(Matrix(1, 0, 0, 1, -x0, -y0));
    inner.blend = BlendMode::NORMAL;
    renderContent(r, o, inner);
    popTarget();
    RenderState pass;
    for (auto& f : o.filters()) {
        auto* sf = dynamic_cast<const ShaderFilter*>(f.get());
        if (!sf || !sf->shader) continue;
        // A program that does not build is passed over (its failure is
        // traced once): the picture so far goes on to the next filter.
        if (!programs.program(*sf->shader)) continue;
        gl::RenderTexture dst = acquire(w, h);
        pushTexture(dst);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const ShaderInput* in = sf->shader->bitmap();
        const bool smooth = in && in->filter == ShaderFilterMode::LINEAR;
        drawTextureQuad(src.tex, w, h, smooth, sf->shader, pass, 0, 0);
        popTarget();
        textures.release(src);
        src = dst;
    }
    RenderState comp;
    comp.blend = st.blend;
    drawTextureQuad(src.tex, w, h, false, programs.defaultShader(), comp, x0, y0);
    textures.release(src);
}

} // namespace platform
