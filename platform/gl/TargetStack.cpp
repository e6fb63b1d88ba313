/*
 * Keeps the targets and clips on two parallel stacks and sets the GL state to match their tops.
 * Clips of all targets share one stack, where a marker entry separates a pushed target's clips
 * from those below it. Each stored clip is already cut down to the one around it, so the top entry
 * alone gives the scissor box. The stencil depth is kept in the target itself, so popTarget can
 * restore it along with the scissor.
 */
#include "platform/gl/TargetStack.h"

#include "platform/gl/Programs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gl {

Rectangle TargetStack::targetRect() const {
    const Target& t = targets_.back();
    return Rectangle(0, 0, t.width, t.height);
}

void TargetStack::clear() {
    targets_.clear();
    clips_.clear();
}

void TargetStack::applyTarget() {
    const Target& t = targets_.back();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    // Maps target pixels to GL's -1 to 1 range: at width 800, x = 0 gives -1 and x = 800 gives 1.
    // With flipY, y = 0 lands at the top (1); without it at -1, so a texture's first row is the
    // picture's top row.
    std::memset(proj, 0, sizeof proj);
    proj[0] = 2.0f / static_cast<float>(t.width);
    proj[5] = (t.flipY ? -2.0f : 2.0f) / static_cast<float>(t.height);
    proj[10] = -1;
    proj[12] = -1;
    proj[13] = t.flipY ? 1.0f : -1.0f;
    proj[15] = 1;
    applyClip();
    applyStencil();
}

void TargetStack::applyStencil() {
    const Target& t = targets_.back();
    // Drawing passes only where the stencil equals the depth, that is, inside every turned clip of
    // this target, and leaves the marks unchanged.
    if (t.stencilDepth > 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, t.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

// Moves pixels inside the shape one level up or down, but only those at the current depth. At
// depth 1, adding turns 1 into 2 inside the shape, while pixels outside the outer clip stay 0;
// taking it away turns 2 back into 1.
void TargetStack::stencilShape(const float* pts, bool add) {
    Target& t = targets_.back();
    glUseProgram(solid->id);
    glUniformMatrix4fv(solid->uMatrix, 1, GL_FALSE, proj);
    glEnableVertexAttribArray(static_cast<GLuint>(solid->aPosition));
    // The points are read from client memory, so no buffer may be bound to GL_ARRAY_BUFFER here.
    glVertexAttribPointer(static_cast<GLuint>(solid->aPosition), 2, GL_FLOAT, GL_FALSE, 0, pts);
    if (solid->aColor >= 0) glVertexAttrib4f(static_cast<GLuint>(solid->aColor), 0, 0, 0, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, t.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, add ? GL_INCR : GL_DECR);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisableVertexAttribArray(static_cast<GLuint>(solid->aPosition));
    t.stencilDepth += add ? 1 : -1;
    applyStencil();
}

bool TargetStack::pushClipShape(const Point (&corners)[4]) {
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const bool visible = pushClip(Rectangle(x0, y0, x1 - x0, y1 - y0));
    // The corners must run round the rectangle in order, as they are drawn as a triangle fan. They
    // are stored so that popClip can undo exactly the same shape.
    if (visible && targets_.back().hasStencil) {
        IRect& c = clips_.back();
        c.stencil = true;
        for (int k = 0; k < 4; ++k) {
            c.shape[k * 2] = static_cast<float>(corners[k].x);
            c.shape[k * 2 + 1] = static_cast<float>(corners[k].y);
        }
        stencilShape(c.shape, true);
    }
    return visible;
}

void TargetStack::pushRoot(const Target& t) {
    targets_.push_back(t);
    applyTarget();
}

void TargetStack::pushTarget(const Target& t) {
    targets_.push_back(t);
    clips_.push_back({-1, -1, -1, -1}); // marker: no clip inside a new target
    applyTarget();
}

void TargetStack::popTarget() {
    targets_.pop_back();
    // Drop this target's clips and its marker.
    while (!clips_.empty()) {
        const IRect c = clips_.back();
        clips_.pop_back();
        // Real clips cannot be mistaken for the marker, because pushClip never stores a negative
        // width or height.
        if (c.x == -1 && c.y == -1 && c.w == -1 && c.h == -1) break;
    }
    if (!targets_.empty()) applyTarget();
}

bool TargetStack::currentClip(IRect& out) const {
    if (clips_.empty()) return false;
    const IRect& c = clips_.back();
    if (c.x == -1 && c.y == -1 && c.w == -1 && c.h == -1) return false;
    out = c;
    return true;
}

void TargetStack::applyClip() {
    IRect c;
    if (!currentClip(c)) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const Target& t = targets_.back();
    // Scissor rows count from the bottom of the window: at height 720, a clip with y = 100 and h =
    // 50 starts at row 570.
    const int y = t.flipY ? t.height - (c.y + c.h) : c.y;
    glScissor(c.x, y, std::max(0, c.w), std::max(0, c.h));
}

bool TargetStack::pushClip(const Rectangle& r) {
    // Rounds outward to whole pixels, with a small tolerance for arithmetic noise: a left edge of
    // 9.99995 gives 10 and a right edge of 20.00005 gives 20, not 9 and 21.
    const int x0 = static_cast<int>(std::floor(r.x + 0.0001)), y0 = static_cast<int>(std::floor(r.y + 0.0001));
    const int x1 = static_cast<int>(std::ceil(r.right() - 0.0001)), y1 = static_cast<int>(std::ceil(r.bottom() - 0.0001));
    IRect c{x0, y0, x1 - x0, y1 - y0};
    IRect cur;
    if (currentClip(cur)) {
        const int nx0 = std::max(c.x, cur.x), ny0 = std::max(c.y, cur.y);
        const int nx1 = std::min(c.x + c.w, cur.x + cur.w), ny1 = std::min(c.y + c.h, cur.y + cur.h);
        c = {nx0, ny0, nx1 - nx0, ny1 - ny0};
    }
    if (c.w < 0) c.w = 0;
    if (c.h < 0) c.h = 0;
    clips_.push_back(c);
    applyClip();
    return c.w > 0 && c.h > 0;
}

void TargetStack::popClip() {
    // The marks are taken away while the entry still exists, since the shape is read from it and
    // its scissor box is still in force.
    if (clips_.back().stencil) stencilShape(clips_.back().shape, false);
    clips_.pop_back();
    applyClip();
}

} // namespace platform::gl
