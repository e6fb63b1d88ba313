/*
 * Runs a frame: renderStage deletes the GL objects handed back, uploads a share of the queued
 * textures, clears the window and walks the display tree. The walk alternates between
 * renderContent, which draws an object and then its children, and renderObject, which combines a
 * child's own settings with its parent's state. Objects draw through renderSelf, which receives
 * the Renderer and so can reach drawGraphics and drawBitmap; both pass the work to the writer.
 * Releases wait in a list shared by the renderers, tagged with a context serial, until
 * processReleases runs for that context.
 */
#include "platform/gl/Renderer.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shader.h"
#include "platform/display/Stage.h"
#include "platform/gl/RendererImpl.h"
#include "runtime/Error.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

Renderer* g_current = nullptr;
// Serials start at 1 and are not reused, so 0, the value Impl starts with, matches no live
// context, and an id from a dead context is not taken for a new one's.
uint64_t g_nextContext = 1;

struct PendingRelease {
    uint64_t context;
    unsigned id;
    bool program;
};

std::vector<PendingRelease>& pendingReleases() {
    static std::vector<PendingRelease> list;
    return list;
}

// Contexts with a live renderer; releases for any other are dropped (their
// objects died with the context).
std::vector<uint64_t>& liveContexts() {
    static std::vector<uint64_t> list;
    return list;
}

bool contextAlive(uint64_t context) {
    const auto& live = liveContexts();
    return std::find(live.begin(), live.end(), context) != live.end();
}

} // namespace

// Queues the id instead of deleting it, since the owning context need not be current at this
// moment. Id 0, which GL uses for no texture, is ignored.
void releaseGpuTexture(uint64_t context, unsigned id) {
    if (id && contextAlive(context)) pendingReleases().push_back({context, id, false});
}

void releaseGpuProgram(uint64_t context, unsigned id) {
    if (id && contextAlive(context)) pendingReleases().push_back({context, id, true});
}

// The new target starts at stencil depth 0, so marks left from an earlier use of the texture would
// make its clips wrong; they are cleared once pushTarget has bound the framebuffer. Colour is not
// touched, because renderToBitmap has already put its seed pixels there.
void Renderer::Impl::pushTexture(const gl::RenderTexture& r) {
    pushTarget({r.fbo, r.width, r.height, false, r.stencil != 0, 0});
    if (r.stencil) {
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
}

// Children come after the object's own content and in list order, so later ones cover earlier
// ones. Each gets the same state, and empty slots are skipped.
void Renderer::Impl::renderContent(Renderer& r, const DisplayObject& o, const RenderState& st) {
    o.renderSelf(r, st);
    if (auto* kids = o.childList()) {
        for (size_t i = 0; i < kids->size(); ++i) {
            const auto& child = (*kids)[i];
            if (child) renderObject(r, *child, st);
        }
    }
}

namespace {
// Only a ShaderFilter with a shader set counts; an object whose filters are all of other kinds is
// drawn by renderContent as if it had none.
bool hasShaderFilters(const DisplayObject& o) {
    for (auto& f : o.filters()) {
        auto* sf = dynamic_cast<const ShaderFilter*>(f.get());
        if (sf && sf->shader) return true;
    }
    return false;
}
} // namespace

// Settings combine down the tree: alphas multiply, so 0.5 under a parent at 0.5 gives 0.25, and a
// blend mode of NORMAL takes the parent's. An object that is invisible or ends with alpha 0 is
// skipped with its whole subtree.
void Renderer::Impl::renderObject(Renderer& r, const DisplayObject& o, const RenderState& parent) {
    if (!o.visible()) return;
    RenderState st;
    st.world = o.renderMatrix();
    st.world.concat(parent.world);
    st.alpha = parent.alpha * std::clamp(o.alpha(), 0.0, 1.0);
    if (st.alpha <= 0) return;
    st.colorTransform = o.colorTransform();
    st.colorTransform.concat(parent.colorTransform);
    st.blend = o.blendMode() != BlendMode::NORMAL ? o.blendMode() : parent.blend;
    bool clipped = false;
    if (o.scrollRect()) {
        const Rectangle& sr = *o.scrollRect();
        const Matrix& w = st.world;
        // True for turns of 0, 90, 180 or 270 degrees, where the transformed rectangle is still a
        // box and the scissor alone is exact.
        const bool axisAligned = (w.b == 0 && w.c == 0) || (w.a == 0 && w.d == 0);
        bool visible;
        if (axisAligned) {
            visible = pushClip(w.transformRect(sr));
        } else {
            const Point corners[4] = {w.transformPoint({sr.x, sr.y}), w.transformPoint({sr.right(), sr.y}),
                                      w.transformPoint({sr.right(), sr.bottom()}),
                                      w.transformPoint({sr.x, sr.bottom()})};
            visible = pushClipShape(corners);
        }
        clipped = true;
        if (!visible) {
            // The push left an entry behind even though nothing is visible, so it must be popped
            // before leaving.
            popClip();
            return;
        }
    }
    if (hasShaderFilters(o)) renderFiltered(r, o, st);
    else renderContent(r, o, st);
    if (clipped) popClip();
}

void Renderer::Impl::processReleases() {
    auto& list = pendingReleases();
    for (const auto& p : list) {
        if (p.context != context) continue;
        if (p.program) {
            programs.dropProgram(p.id);
        } else {
            glDeleteTextures(1, &p.id);
        }
    }
    // Entries of other contexts stay queued for their own renderers.
    std::erase_if(list, [&](const PendingRelease& p) { return p.context == context; });
}

void Renderer::Impl::beginDraw() {
    processReleases();
    batch.drawCalls = 0;
    batch.primitives = 0;
    batch.reset();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Renderer::Impl::uploadQueued() {
    size_t spent = 0;
    // The test also keeps uploadBudget - spent from wrapping below zero when a part overshoots the
    // budget. A budget of 0 uploads nothing.
    while (!uploads.empty() && spent < uploadBudget) {
        // A freed or disposed bitmap is passed over, as is one with nothing
        // to send (empty, current already, drawn in tiles); a large one
        // stays in front until its last part is sent.
        if (const rt::Ref<BitmapData> bitmap = uploads.front().lock(); bitmap && !bitmap->disposed()) {
            const size_t sent = textures.uploadPart(*bitmap, uploadBudget - spent);
            spent += sent;
            if (sent && bitmap->texture.aheadRows > 0) return;
        }
        uploads.pop_front();
    }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) throw rt::Error("No OpenGL context is current.");
    auto& I = *impl_;
    I.context = g_nextContext++;
    liveContexts().push_back(I.context);
    I.textures.context = I.context;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &I.textures.maxTextureSize);
    if (I.textures.maxTextureSize <= 0) I.textures.maxTextureSize = 2048;
    I.textures.driverMaxTextureSize = I.textures.maxTextureSize;
    I.scratch = rt::make<Graphics>();
    // A program the pending batch may still use is deleted only after the
    // batch is sent.
    I.programs.init(I.context, [&I] { I.flush(); });
    // Points into programs, which lives in the same heap-allocated Impl as targets, so the address
    // holds for the renderer's life.
    I.targets.solid = &I.programs.solid();
    g_current = this;
}

// The GL deletions need the context to be current still. Once the serial leaves the live list,
// releases made later, including those from impl_'s members as they are destroyed after this body,
// are dropped.
Renderer::~Renderer() {
    auto& I = *impl_;
    I.processReleases();
    I.programs.destroyAll();
    I.textures.destroyPool();
    // Textures of bitmaps still alive die with the context; their stale
    // ids are recognised by the context serial.
    std::erase(liveContexts(), I.context);
    std::erase_if(pendingReleases(), [&](const PendingRelease& p) { return p.context == I.context; });
    if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::current() { return g_current; }

int Renderer::drawCalls() const { return impl_->batch.drawCalls; }
int64_t Renderer::primitives() const { return impl_->batch.primitives; }
int Renderer::maxTextureSize() const { return impl_->textures.maxTextureSize; }

void Renderer::setMaxTextureSize(int size) {
    impl_->textures.maxTextureSize = std::clamp(size, 1, impl_->textures.driverMaxTextureSize);
}

void Renderer::renderStage(const Stage& stage) {
    auto& I = *impl_;
    I.beginDraw();
    // Images decoded ahead for the coming screen get their textures over
    // the frames before it.
    for (const rt::Ref<BitmapData>& prepared : images::adoptFinished()) I.uploads.emplace_back(prepared);
    I.uploadQueued();
    const int w = std::max(1, stage.stageWidth()), h = std::max(1, stage.stageHeight());
    I.lastStageW = w;
    I.lastStageH = h;
    I.targets.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint stencilBits = 0;
    // Asked with framebuffer 0 bound, since the answer describes the bound framebuffer; without
    // stencil bits, turned clips fall back to their bounding box.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    I.targets.pushRoot({0, w, h, true, stencilBits > 0, 0});
    glDisable(GL_SCISSOR_TEST);
    const uint32_t c = stage.color;
    // Unpacks 0xRRGGBB into fractions: 0x336699 becomes 0.2, 0.4, 0.6. Alpha is fixed at 1.
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    RenderState root;
    I.renderContent(*this, stage, root);
    I.flush();
    // Leaves the stack empty, which is how renderToBitmap and renderToPixels tell that they run
    // outside a stage render.
    I.targets.clear();
}

void Renderer::renderObject(const DisplayObject& object, const RenderState& parent) {
    impl_->renderObject(*this, object, parent);
}

void Renderer::drawGraphics(const Graphics& graphics, const RenderState& state) {
    impl_->writer.drawGraphics(graphics, state);
}

void Renderer::drawBitmap(const BitmapData& bitmap, bool smoothing, const RenderState& state) {
    impl_->writer.drawBitmap(bitmap, smoothing, state);
}

void Renderer::flush() { impl_->flush(); }

void Renderer::prepareTexture(const BitmapData& bitmap) {
    // Held weakly (a weak link needs the object itself); only read.
    impl_->uploads.emplace_back(const_cast<BitmapData*>(&bitmap));
}

void Renderer::uploadQueued() { impl_->uploadQueued(); }
size_t Renderer::queuedUploads() const { return impl_->uploads.size(); }
void Renderer::setUploadBudget(size_t bytes) { impl_->uploadBudget = bytes; }

void Renderer::setDiscardDraws(bool discard) {
    // Draws queued so far go out under the old setting.
    impl_->flush();
    impl_->batch.discardDraws = discard;
}

void Renderer::submitGraphicsForBench(const Graphics& graphics, const RenderState& state, int targetWidth,
                                      int targetHeight) {
    auto& I = *impl_;
    // The root target is kept between calls of the same size, so repeated runs do not measure the
    // cost of setting it up.
    if (I.targets.empty() || I.targets.back().width != targetWidth || I.targets.back().height != targetHeight) {
        I.targets.clear();
        I.targets.pushRoot({0, targetWidth, targetHeight, true});
    }
    I.batch.drawCalls = 0;
    I.writer.drawGraphics(graphics, state);
    I.flush();
}

} // namespace platform
