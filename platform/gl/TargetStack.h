#pragma once
// Where the renderer draws: a stack of targets (the window, render
// textures), each with its projection and its own stack of clips. A clip
// is a scissor box; a turned one also marks its shape in the target's
// stencil, one level deeper for each clip inside another.
//
// Nothing here sends the pending batch: the renderer flushes before it
// changes a target or a clip.
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GlApi.h"

#include <vector>

namespace platform::gl {

struct Program;

struct Target {
    GLuint fbo = 0;
    int width = 0, height = 0;
    bool flipY = false; // the window framebuffer: row 0 at the bottom
    bool hasStencil = false;
    int stencilDepth = 0;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    // A turned clip also marks its shape in the stencil buffer.
    bool stencil = false;
    float shape[8] = {};
};

class TargetStack {
public:
    // The program that marks clip shapes in the stencil.
    const Program* solid = nullptr;
    // The current target's projection, column-major.
    float proj[16] = {};

    bool empty() const { return targets_.empty(); }
    const Target& back() const { return targets_.back(); }
    GLuint currentFbo() const { return targets_.empty() ? 0 : targets_.back().fbo; }
    Rectangle targetRect() const;
    // Forgets every target and clip (between frames).
    void clear();

    // The bottom target of a frame (the window, or the bench's): bound
    // with no clip marker under it.
    void pushRoot(const Target& t);
    // Binds t with no clip inside it.
    void pushTarget(const Target& t);
    // Back to the target under it, with its clips.
    void popTarget();
    // Binds the top target: framebuffer, viewport, projection, clip.
    void applyTarget();

    // Clips further drawing to r (target pixels); false when nothing is
    // left to draw. Every push is matched by a popClip.
    bool pushClip(const Rectangle& r);
    // Clips to a turned rectangle: its bounding box through the scissor,
    // its shape through the stencil when the target has one.
    bool pushClipShape(const Point (&corners)[4]);
    void popClip();
    // The innermost clip of the current target, if any.
    bool currentClip(IRect& out) const;

private:
    void applyClip();
    void applyStencil();
    // Adds (or takes away) one level inside the shape.
    void stencilShape(const float* pts, bool add);

    std::vector<Target> targets_;
    std::vector<IRect> clips_;
};

} // namespace platform::gl
