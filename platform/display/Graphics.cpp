/*
 * Records drawing calls as a flat list of small commands whose numbers live in shared side arrays,
 * so that a renderer can replay them later. Begin calls append a fill record plus a command naming
 * it, and shape calls append their numbers and a command holding the offset, so replay order is
 * call order. Offsets and indices are stored instead of pointers because the arrays may move as
 * they grow. Replay state such as the current fill or blend mode is therefore implied by position
 * in the list. The bounding box is computed by walking the same commands, so the number layout
 * written by a shape call must match what that walk reads.
 */
#include "platform/display/Graphics.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Shader.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Prepares a slot for reuse. Colour, alpha, matrix, repeat and smooth keep the values of the
// slot's earlier fill, so matrix means something only while hasMatrix is true.
void Graphics::Fill::reset() {
    kind = FillKind::NONE;
    bitmap = nullptr;
    shader = nullptr;
    hasMatrix = false;
    params.clear();
    inputs.clear();
    colors.clear();
    alphas.clear();
    ratios.clear();
}

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

// Empties the recording but keeps the slots of fills_ and handed_, which are reused through their
// counters. Every offset, index and pointer obtained from the old commands is meaningless
// afterwards.
void Graphics::clear() {
    cmds_.clear();
    data_.clear();
    ints_.clear();
    values_.clear();
    // Only the slots in use need emptying, since spare ones were emptied by an earlier clear or
    // never filled. The counter must be zeroed after the loop that depends on it.
    for (size_t i = 0; i < handedCount_; ++i) {
        QuadArrays& q = handed_[i];
        q.rects.clear();
        q.transforms.clear();
        for (auto& p : q.perQuad) {
            p.parameter = -1;
            p.values.clear();
        }
    }
    handedCount_ = 0;
    // Resetting here drops the bitmap and shader references at once, rather than when the slot is
    // next used.
    for (size_t i = 0; i < fillCount_; ++i) fills_[i].reset();
    fillCount_ = 0;
    filling_ = false;
    lines_.clear();
    vectorCount_ = 0;
    penX_ = penY_ = 0;
}

// Hands out the next fill slot, reusing one left from before clear() when there is one, and
// records the command that selects it. The returned reference is good only until the next call,
// which may grow fills_ and move its elements.
Graphics::Fill& Graphics::newFill(FillKind kind) {
    if (fillCount_ == fills_.size()) fills_.emplace_back();
    Fill& f = fills_[fillCount_];
    f.reset();
    f.kind = kind;
    Cmd c{};
    c.kind = CmdKind::FILL;
    // The index is taken before fillCount_ is raised, so the first fill of a recording is number
    // 0.
    c.fill = static_cast<uint32_t>(fillCount_);
    cmds_.push_back(c);
    ++fillCount_;
    filling_ = true;
    return f;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Fill& f = newFill(FillKind::SOLID);
    // Drops the top byte: 0x80FF0000 is stored as 0xFF0000, and opacity comes from alpha alone.
    f.color = color & 0xFFFFFF;
    f.alpha = alpha;
}

void Graphics::beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const Matrix* matrix, bool repeat,
                               bool smooth) {
    Fill& f = newFill(FillKind::BITMAP);
    f.bitmap = bitmap;
    if (matrix) {
        f.matrix = *matrix;
        f.hasMatrix = true;
    }
    f.repeat = repeat;
    f.smooth = smooth;
}

void Graphics::beginShaderFill(const rt::Ref<Shader>& shader, const Matrix* matrix) {
    Fill& f = newFill(FillKind::SHADER);
    f.shader = shader;
    if (matrix) {
        f.matrix = *matrix;
        f.hasMatrix = true;
    }
    // A null shader still leaves a SHADER fill in the list, with no parameters or inputs.
    if (!shader) return;
    // The values as they are now: the same shader may be drawn again with
    // other values before the stage renders.
    const auto& params = shader->parameters();
    for (size_t i = 0; i < params.size(); ++i) {
        // values_ is shared by all fills, so each snapshot notes where its run begins. If it holds
        // 5 numbers and a parameter appends 2, the snapshot is offset 5, count 2.
        const size_t before = values_.size();
        if (params[i]->appendValues(values_)) {
            // The parameter's own index is kept because parameters that report false are skipped,
            // so positions in f.params need not match the shader's list.
            f.params.push_back({static_cast<int>(i), static_cast<uint32_t>(before),
                                static_cast<uint32_t>(values_.size() - before)});
        }
    }
    const auto& inputs = shader->inputs();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const ShaderInput& in = *inputs[i];
        f.inputs.push_back({static_cast<int>(i), in.input, static_cast<int>(in.filter),
                            static_cast<int>(in.wrap)});
    }
}

void Graphics::beginGradientFill(GradientType, const std::vector<uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<int>& ratios,
                                 const Matrix* matrix, SpreadMethod spread, InterpolationMethod interpolation,
                                 double) {
    Fill& f = newFill(FillKind::GRADIENT);
    // Extra entries in the longer lists are ignored: 3 colours, 2 alphas and 3 ratios give 2
    // stops.
    const size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        f.colors.push_back(colors[i] & 0xFFFFFF);
        f.alphas.push_back(alphas[i]);
        f.ratios.push_back(ratios[i]);
    }
    if (matrix) {
        f.matrix = *matrix;
        f.hasMatrix = true;
    }
    f.spread = spread;
    f.interpolation = interpolation;
    ++vectorCount_;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, CapsStyle caps, JointStyle joints,
                         double miterLimit) {
    Cmd c{};
    c.kind = CmdKind::LINE_STYLE;
    // Here the fill field holds an index into lines_, read before the push so that it names the
    // style about to be added.
    c.fill = static_cast<uint32_t>(lines_.size());
    lines_.push_back({thickness, color & 0xFFFFFF, alpha, caps, joints, miterLimit});
    cmds_.push_back(c);
    ++vectorCount_;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting, LineScaleMode scaleMode,
                         CapsStyle caps, JointStyle joints, double miterLimit) {
    // The shorter overload appends exactly one style, so back() is the one to complete here.
    lineStyle(thickness, color, alpha, caps, joints, miterLimit);
    lines_.back().pixelHinting = pixelHinting;
    lines_.back().scaleMode = scaleMode;
}

// Stores the numbers in data_ and a command pointing at the first of them. No count is recorded,
// so readers rely on the fixed layout of each kind, and callers must pass the numbers in that
// order.
void Graphics::pushShape(CmdKind kind, std::initializer_list<double> numbers) {
    Cmd c{};
    c.kind = kind;
    c.a = static_cast<uint32_t>(data_.size());
    data_.insert(data_.end(), numbers);
    cmds_.push_back(c);
    // Rectangles are the one shape the GL renderer draws itself.
    if (kind != CmdKind::RECT) ++vectorCount_;
}

void Graphics::moveTo(double x, double y) {
    pushShape(CmdKind::MOVE_TO, {x, y});
    penX_ = x;
    penY_ = y;
}

void Graphics::lineTo(double x, double y) {
    // The start point is stored with the segment, so the command can be measured without replaying
    // earlier ones. It has to be read before the pen moves. With no earlier moveTo after clear(),
    // the line starts at (0, 0).
    pushShape(CmdKind::LINE_TO, {penX_, penY_, x, y});
    penX_ = x;
    penY_ = y;
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    pushShape(CmdKind::CURVE_TO, {penX_, penY_, controlX, controlY, anchorX, anchorY});
    // The pen ends on the anchor, not on the control point, so the next segment continues from the
    // curve's end.
    penX_ = anchorX;
    penY_ = anchorY;
}

void Graphics::drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                                    double topRightRadius, double bottomLeftRadius, double bottomRightRadius) {
    pushShape(CmdKind::ROUND_RECT_COMPLEX,
              {x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius, bottomRightRadius});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // Resolved while recording, so the NaN default is not stored as a height. An ordinary
    // comparison would not work, as NaN never equals itself.
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    pushShape(CmdKind::ROUND_RECT, {x, y, width, height, ellipseWidth, ellipseHeight});
}

void Graphics::drawCircle(double x, double y, double radius) {
    // Turns centre and radius into a box: centre (10, 10) with radius 5 becomes (5, 5, 10, 10).
    drawEllipse(x - radius, y - radius, radius * 2, radius * 2);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    pushShape(CmdKind::ELLIPSE, {x, y, width, height});
}

void Graphics::endFill() {
    // A call without an open fill records nothing. Starting a new fill while one is open adds no
    // END_FILL either, so two FILL commands can follow each other directly.
    if (!filling_) return;
    Cmd c{};
    c.kind = CmdKind::END_FILL;
    cmds_.push_back(c);
    filling_ = false;
}

// The mode takes effect by its place in the list. It counts as a command, so empty() turns false
// even if nothing is drawn.
void Graphics::overrideBlendMode(BlendMode mode) {
    Cmd c{};
    c.kind = CmdKind::BLEND;
    c.blend = mode;
    cmds_.push_back(c);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    pushShape(CmdKind::RECT, {x, y, width, height});
}

void Graphics::drawQuads(const double* rects, size_t rectsLength, const int* indices,
                         size_t indicesLength, const double* transforms, size_t transformsLength) {
    if (!rects || rectsLength < 4) return;
    Cmd c{};
    c.kind = CmdKind::QUADS;
    c.a = static_cast<uint32_t>(data_.size());
    // Clearing the low two bits drops an incomplete last rectangle: 10 numbers keep 8, which is
    // two rectangles.
    c.n0 = static_cast<uint32_t>(rectsLength & ~size_t(3));
    data_.insert(data_.end(), rects, rects + c.n0);
    c.b = static_cast<uint32_t>(ints_.size());
    c.n1 = indices ? static_cast<uint32_t>(indicesLength) : 0;
    if (c.n1) ints_.insert(ints_.end(), indices, indices + c.n1);
    // Transforms go into data_ behind the rectangles, so this offset must be taken after those
    // were inserted. The fill field stays 0, which marks the arrays as copied.
    c.c = static_cast<uint32_t>(data_.size());
    c.n2 = transforms ? static_cast<uint32_t>(transformsLength) : 0;
    if (c.n2) data_.insert(data_.end(), transforms, transforms + c.n2);
    cmds_.push_back(c);
}

void Graphics::drawQuads(const std::vector<double>& rects, const std::vector<int>* indices,
                         const std::vector<double>* transforms) {
    // A null vector and an empty one end up the same, since both give a length of 0.
    drawQuads(rects.data(), rects.size(), indices ? indices->data() : nullptr,
              indices ? indices->size() : 0, transforms ? transforms->data() : nullptr,
              transforms ? transforms->size() : 0);
}

void Graphics::drawQuads(QuadArrays& arrays) {
    if (arrays.rects.size() < 4) return;
    if (handedCount_ == handed_.size()) handed_.emplace_back();
    // This slot is empty, either new or emptied by clear(), so the swap gives the caller empty
    // arrays.
    QuadArrays& kept = handed_[handedCount_++];
    std::swap(kept.rects, arrays.rects);
    std::swap(kept.transforms, arrays.transforms);
    for (int i = 0; i < QuadArrays::kPerQuad; ++i) {
        std::swap(kept.perQuad[i].parameter, arrays.perQuad[i].parameter);
        // clear() does not reset components, so the caller gets back whatever the slot held and
        // must set it again with parameter before the next batch.
        std::swap(kept.perQuad[i].components, arrays.perQuad[i].components);
        std::swap(kept.perQuad[i].values, arrays.perQuad[i].values);
    }
    Cmd c{};
    c.kind = CmdKind::QUADS;
    // The counter has already been raised, so this is the slot's index plus one: the first batch
    // stores 1, leaving 0 to mean copied arrays.
    c.fill = static_cast<uint32_t>(handedCount_);
    c.n0 = static_cast<uint32_t>(kept.rects.size() & ~size_t(3));
    c.n2 = static_cast<uint32_t>(kept.transforms.size());
    cmds_.push_back(c);
}

void Graphics::drawTriangles(const double* vertices, size_t verticesLength, const int* indices,
                             size_t indicesLength, const double* uvtData, size_t uvtLength,
                             TriangleCulling culling) {
    // Six numbers are the three x, y pairs of one triangle; with fewer nothing is recorded.
    if (!vertices || verticesLength < 6) return;
    Cmd c{};
    c.kind = CmdKind::TRIANGLES;
    c.culling = culling;
    c.a = static_cast<uint32_t>(data_.size());
    c.n0 = static_cast<uint32_t>(verticesLength & ~size_t(1));
    data_.insert(data_.end(), vertices, vertices + c.n0);
    c.b = static_cast<uint32_t>(ints_.size());
    // Drops an incomplete last triangle: 8 indices keep 6.
    c.n1 = indices ? static_cast<uint32_t>(indicesLength - indicesLength % 3) : 0;
    if (c.n1) ints_.insert(ints_.end(), indices, indices + c.n1);
    c.c = static_cast<uint32_t>(data_.size());
    c.n2 = uvtData ? static_cast<uint32_t>(uvtLength) : 0;
    if (c.n2) data_.insert(data_.end(), uvtData, uvtData + c.n2);
    cmds_.push_back(c);
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices,
                             const std::vector<double>* uvtData, TriangleCulling culling) {
    drawTriangles(vertices.data(), vertices.size(), indices ? indices->data() : nullptr,
                  indices ? indices->size() : 0, uvtData ? uvtData->data() : nullptr,
                  uvtData ? uvtData->size() : 0, culling);
}

namespace {
// The box around everything measured so far.
struct Extent {
    // Tells an empty extent from one at the origin. Without it the zeros below would pull (0, 0)
    // into every box.
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    // Expects ordered corners, x0 not above x1 and y0 not above y1; callers sort them first.
    void grow(double x0, double y0, double x1, double y1) {
        // A shape with a NaN or infinite number covers nothing.
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
        if (!any) {
            minX = x0;
            minY = y0;
            maxX = x1;
            maxY = y1;
            any = true;
            return;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }
};
} // namespace

// Measures geometry only: line thickness is not added, and triangle culling is not considered. A
// lone moveTo counts as a point of zero size.
bool Graphics::bounds(Rectangle& out) const {
    // Worked out on demand: recording stays cheap, and bounds are rarely asked.
    Extent extent;
    for (const Cmd& c : cmds_) {
        switch (c.kind) {
        case CmdKind::MOVE_TO: {
            const double* p = data_.data() + c.a;
            extent.grow(p[0], p[1], p[0], p[1]);
            break;
        }
        case CmdKind::LINE_TO: {
            const double* p = data_.data() + c.a;
            extent.grow(std::min(p[0], p[2]), std::min(p[1], p[3]), std::max(p[0], p[2]),
                             std::max(p[1], p[3]));
            break;
        }
        case CmdKind::CURVE_TO: {
            // The control point bounds the curve together with its ends.
            const double* p = data_.data() + c.a;
            extent.grow(std::min({p[0], p[2], p[4]}), std::min({p[1], p[3], p[5]}),
                             std::max({p[0], p[2], p[4]}), std::max({p[1], p[3], p[5]}));
            break;
        }
        case CmdKind::RECT:
        case CmdKind::ROUND_RECT:
        case CmdKind::ROUND_RECT_COMPLEX:
        case CmdKind::ELLIPSE: {
            const double* r = data_.data() + c.a;
            // All four kinds begin with x, y, width, height, so they share this case. Taking min
            // and max handles negative sizes: x 10 with width -4 spans 6 to 10.
            double x0 = std::min(r[0], r[0] + r[2]), x1 = std::max(r[0], r[0] + r[2]);
            double y0 = std::min(r[1], r[1] + r[3]), y1 = std::max(r[1], r[1] + r[3]);
            extent.grow(x0, y0, x1, y1);
            break;
        }
        case CmdKind::QUADS: {
            const double* rects = quadRects(c);
            const double* tr = quadTransforms(c);
            const int* idx = ints_.data() + c.b;
            const uint32_t rectCount = c.n0 / 4;
            const uint32_t count = c.n1 ? c.n1 : rectCount;
            // The layout is inferred from the length. For 3 quads, 18 numbers or more are full
            // matrices, 6 to 17 are offsets, and fewer leave the identity.
            const bool full = c.n2 >= count * 6;
            const bool offsets = !full && c.n2 >= count * 2;
            for (uint32_t q = 0; q < count; ++q) {
                const uint32_t ri = c.n1 ? static_cast<uint32_t>(idx[q]) : q;
                // A negative index becomes a very large unsigned number in the cast, so this one
                // test rejects both ends of the range.
                if (ri >= rectCount) continue;
                const double w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
                Matrix m;
                if (full) m = Matrix(tr[q * 6], tr[q * 6 + 1], tr[q * 6 + 2], tr[q * 6 + 3], tr[q * 6 + 4], tr[q * 6 + 5]);
                else if (offsets) m = Matrix(1, 0, 0, 1, tr[q * 2], tr[q * 2 + 1]);
                // The rectangle's x and y locate it in the texture and do not place the quad,
                // which starts at (0, 0) and is positioned by the matrix alone.
                Rectangle r = m.transformRect(Rectangle(0, 0, w, h));
                extent.grow(r.x, r.y, r.right(), r.bottom());
            }
            break;
        }
        case CmdKind::TRIANGLES: {
            const double* v = data_.data() + c.a;
            // Covers every stored vertex, including ones that no index refers to.
            for (uint32_t i = 0; i + 1 < c.n0; i += 2) extent.grow(v[i], v[i + 1], v[i], v[i + 1]);
            break;
        }
        default: break;
        }
    }
    // With nothing measurable, out is left untouched.
    if (!extent.any) return false;
    out = Rectangle(extent.minX, extent.minY, extent.maxX - extent.minX, extent.maxY - extent.minY);
    return true;
}

} // namespace platform
