#pragma once
// The renderer's parts and the walk of the display tree that drives them.
// Each part keeps to one concern (Programs, Textures, TargetStack, Blend,
// Uniforms, Batch, VertexWriter); this struct owns them, orders their
// work (the batch is sent before a target, clip or program changes) and
// holds what spans them: the tree walk here and in Renderer.cpp, shader
// filters in Filters.cpp, read-back in ReadBack.cpp.
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/gl/Batch.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/Programs.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/TargetStack.h"
#include "platform/gl/Textures.h"
#include "platform/gl/VertexWriter.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform {

struct Renderer::Impl {
    uint64_t context = 0;
    gl::ProgramCache programs;
    gl::TextureCache textures;
    gl::TargetStack targets;
    gl::Batch batch{targets, textures};
    gl::VertexWriter writer{programs, textures, batch};
    rt::Ref<Graphics> scratch;
    int lastStageW = 0, lastStageH = 0;
    // Textures to make ahead of their first draw (Renderer::prepareTexture).
    std::deque<rt::Weak<BitmapData>> uploads;
    size_t uploadBudget = size_t{4} << 20;

    void flush() { batch.flush(); }

    // Targets and clips change only with the pending batch sent.
    void pushTarget(const gl::Target& t) {
        flush();
        targets.pushTarget(t);
    }
    void popTarget() {
        flush();
        targets.popTarget();
    }
    bool pushClip(const Rectangle& r) {
        flush();
        return targets.pushClip(r);
    }
    bool pushClipShape(const Point (&corners)[4]) {
        flush();
        return targets.pushClipShape(corners);
    }
    void popClip() {
        flush();
        targets.popClip();
    }

    gl::RenderTexture acquire(int w, int h) { return textures.acquire(w, h, targets.currentFbo()); }
    // Binds a render texture as the target, its stencil cleared.
    void pushTexture(const gl::RenderTexture& r);

    // --- the tree (Renderer.cpp) ---
    void renderContent(Renderer& r, const DisplayObject& o, const RenderState& st);
    void renderObject(Renderer& r, const DisplayObject& o, const RenderState& parent);
    void processReleases();
    void beginDraw();
    void uploadQueued();

    // --- shader filters (Filters.cpp) ---
    void drawTextureQuad(GLuint tex, int w, int h, bool smooth, const rt::Ref<Shader>& shader, const RenderState& st,
                         double x, double y);
    void renderFiltered(Renderer& r, const DisplayObject& o, const RenderState& st);
};

} // namespace platform
