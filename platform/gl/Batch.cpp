/*
 * Turns the pending batch into one indexed GL draw: program and uniforms first, then textures,
 * vertex attributes and blending. flush() reads the state from cur_, the binding from pending_ and
 * the geometry from the arrays that request() and the close calls prepared, so it has to run
 * before any of these is replaced. Each way out zeroes the counts and restores quadsOnly_, but
 * keeps cur_, so later draws of equal state continue under it.
 */
#include "platform/gl/Batch.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Shader.h"
#include "platform/gl/Blend.h"
#include "platform/gl/TargetStack.h"
#include "platform/gl/Textures.h"

namespace platform::gl {

// Rounds up to whole quads and at least doubles, so growth stays rare. Only the new tail is
// written, as a quad's indices depend on its position alone. With 2 quads held and 30 indices
// needed, max(35 / 6, 4) gives 5 quads, and writing starts at vertex 8.
void Batch::growQuadIndices(size_t need) {
    const size_t have = quadIndices_.size() / 6;
    const size_t quads = std::max((need + 5) / 6, have * 2);
    quadIndices_.resize(quads * 6);
    writeQuadIndices(quadIndices_.data() + have * 6, static_cast<uint32_t>(have * 4),
                     static_cast<uint32_t>(quads - have));
}

void Batch::flush() {
    // quadsOnly_ is restored here too, as leaveQuadsOnly() may have cleared it for a draw that
    // added no indices.
    if (!hasCur_ || indexCount_ == 0) {
        vertCount_ = indexCount_ = 0;
        quadsOnly_ = true;
        return;
    }
    if (discardDraws) {
        ++drawCalls;
        vertCount_ = indexCount_ = 0;
        quadsOnly_ = true;
        return;
    }
    const DrawState& s = cur_;
    const Program& pr = *s.prog;
    glUseProgram(pr.id);
    // The projection is read now, not when the draw was requested, so a target change must come
    // after the flush. A negative location means the program has no such uniform.
    if (pr.uMatrix >= 0) glUniformMatrix4fv(pr.uMatrix, 1, GL_FALSE, targets_.proj);
    if (pr.uHasCT >= 0) glUniform1i(pr.uHasCT, s.hasCT ? 1 : 0);
    if (pr.uTexSize >= 0) glUniform2f(pr.uTexSize, static_cast<float>(s.texW), static_cast<float>(s.texH));

    // Shader parameters: every uniform is written, so one left without
    // a value reads 0 rather than what an earlier draw set.
    if (pending_.shader) {
        for (size_t i = 0; i < pr.params.size(); ++i) {
            const auto& p = pr.params[i];
            if (p.attribute || p.internal || p.loc < 0) continue;
            const double* v = nullptr;
            uint32_t n = 0;
            // On a miss v stays null and n stays 0, which is how upload() learns that there is no
            // value.
            paramValues(pending_, static_cast<int>(i), v, n);
            uniforms_.upload(p, v, n);
        }
    }
    // Textures: "bitmap" on unit 0, other inputs from unit 1.
    glActiveTexture(GL_TEXTURE0);
    if (s.tex) setSampling(s.tex, s.smooth || forceSmooth, s.repeat);
    int unit = 1;
    if (pending_.shader) {
        const auto& inputs = pending_.shader->inputs();
        for (size_t i = 0; i < pr.inputLocs.size(); ++i) {
            const GLint loc = pr.inputLocs[i];
            // Skipped inputs and "bitmap" use up no unit: with locations 3, -1, 5 and "bitmap"
            // first, the third input gets unit 1.
            if (loc < 0) continue;
            if (static_cast<int>(i) == pr.bitmapInput) {
                glUniform1i(loc, 0);
                continue;
            }
            const BitmapData* bmp = nullptr;
            int filter = 0, wrap = 0;
            // A fill's snapshot replaces the shader's current inputs entirely; an input absent
            // from it gets no bitmap.
            if (pending_.fill) {
                for (auto& in : pending_.fill->inputs) {
                    if (in.input == static_cast<int>(i)) {
                        bmp = in.bitmap.get();
                        filter = in.filter;
                        wrap = in.wrap;
                    }
                }
            } else if (i < inputs.size()) {
                bmp = inputs[i]->input.get();
                filter = static_cast<int>(inputs[i]->filter);
                wrap = static_cast<int>(inputs[i]->wrap);
            }
            glActiveTexture(GL_TEXTURE0 + unit);
            const GLuint t = bmp && bmp->width() > 0 && bmp->height() > 0 ? textures_.texture(*bmp) : 0;
            if (t) {
                setSampling(t, filter == static_cast<int>(ShaderFilterMode::LINEAR),
                            wrap == static_cast<int>(ShaderWrap::REPEAT));
            } else {
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            glUniform1i(loc, unit);
            ++unit;
        }
        glActiveTexture(GL_TEXTURE0);
    }
    if (s.tex) glBindTexture(GL_TEXTURE_2D, s.tex);

    // GL wants bytes: with alpha and a colour transform a vertex has 4 + 1 + 8 = 13 floats, so 52
    // bytes.
    const GLsizei stride = static_cast<GLsizei>(s.stride * sizeof(float));
    const float* base = verts_.data();
    GLint enabled[32];
    int enabledCount = 0;
    // Notes each array it enables so that exactly those are disabled after the draw.
    auto arrayAttr = [&](GLint loc, int comps, int offset) {
        if (loc < 0 || enabledCount == 32) return;
        glEnableVertexAttribArray(static_cast<GLuint>(loc));
        glVertexAttribPointer(static_cast<GLuint>(loc), comps, GL_FLOAT, GL_FALSE, stride, base + offset);
        enabled[enabledCount++] = loc;
    };
    arrayAttr(pr.aPosition, 2, 0);
    // A program that reads a colour finds its four floats right after the position, where others
    // have two texture coordinates.
    if (pr.aColor >= 0) arrayAttr(pr.aColor, 4, 2);
    else arrayAttr(pr.aTexCoord, 2, 2);
    // With no array enabled, GL gives every vertex the constant attribute value. It persists
    // between draws, so it is set each time.
    if (s.alphaAt >= 0) arrayAttr(pr.aAlpha, 1, s.alphaAt);
    else if (pr.aAlpha >= 0) glVertexAttrib1f(static_cast<GLuint>(pr.aAlpha), s.constObject ? s.alpha : 1.0f);
    if (s.ctAt >= 0) {
        arrayAttr(pr.aColorMul, 4, s.ctAt);
        arrayAttr(pr.aColorOff, 4, s.ctAt + 4);
    } else if (s.constObject && s.hasCT) {
        if (pr.aColorMul >= 0) glVertexAttrib4fv(static_cast<GLuint>(pr.aColorMul), s.cm);
        if (pr.aColorOff >= 0) glVertexAttrib4fv(static_cast<GLuint>(pr.aColorOff), s.co);
    } else {
        if (pr.aColorMul >= 0) glVertexAttrib4f(static_cast<GLuint>(pr.aColorMul), 1, 1, 1, 1);
        if (pr.aColorOff >= 0) glVertexAttrib4f(static_cast<GLuint>(pr.aColorOff), 0, 0, 0, 0);
    }
    for (const auto& slot : pending_.perVertex) arrayAttr(slot.loc, slot.comps, slot.offset);
    for (const auto& c : pending_.consts) glVertexAttrib4f(static_cast<GLuint>(c.loc), c.v[0], c.v[1], c.v[2], c.v[3]);

    glEnable(GL_BLEND);
    applyBlend(s.blend);
    // The index range spares the driver a scan of the indices.
    glDrawRangeElements(GL_TRIANGLES, 0, vertCount_ ? vertCount_ - 1 : 0, static_cast<GLsizei>(indexCount_),
                        GL_UNSIGNED_INT, quadsOnly_ ? quadIndices_.data() : indices_.data());
    ++drawCalls;
    // An array left enabled would override the constant values a later draw sets at that location.
    for (int k = 0; k < enabledCount; ++k) glDisableVertexAttribArray(static_cast<GLuint>(enabled[k]));
    vertCount_ = indexCount_ = 0;
    quadsOnly_ = true;
}

} // namespace platform::gl
