/*
 * Walks a drawing's commands and writes rectangles, quads and triangles as vertices straight into
 * the batch's memory, with positions already taken through the world matrix. For textured shapes,
 * prepareTextured first settles program, texture and vertex layout in a DrawState and in
 * batch_.next; the emitter then requests room, fills it and closes the shape, in that order. A
 * textured vertex is x, y, u, v, then stride - 4 further values. Bitmaps too large for one texture
 * are drawn tile by tile where the caller can do so.
 */
#include "platform/gl/VertexWriter.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Shader.h"
#include "platform/gl/Programs.h"
#include "platform/gl/Textures.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gl {

namespace {
// Quad q's placement: its own matrix (six numbers a quad), or its offset
// (two), after the world's.
inline Matrix quadMatrix(const Matrix& w, const double* tr, uint32_t q, bool full, bool offsets) {
    // With neither kind of transform the quad sits at the world's own origin, as do the command's
    // other quads.
    Matrix m = w;
    if (full) {
        const double* t = tr + static_cast<size_t>(q) * 6;
        // The quad's matrix applies first and the world's after it. An offset of (10, 0) under a
        // world scaled by 2 and moved by 5 gives tx = 10 * 2 + 0 + 5 = 25.
        m.a = t[0] * w.a + t[1] * w.c;
        m.b = t[0] * w.b + t[1] * w.d;
        m.c = t[2] * w.a + t[3] * w.c;
        m.d = t[2] * w.b + t[3] * w.d;
        m.tx = t[4] * w.a + t[5] * w.c + w.tx;
        m.ty = t[4] * w.b + t[5] * w.d + w.ty;
    } else if (offsets) {
        const double* t = tr + static_cast<size_t>(q) * 2;
        m.tx = t[0] * w.a + t[1] * w.c + w.tx;
        m.ty = t[0] * w.b + t[1] * w.d + w.ty;
    }
    return m;
}
} // namespace

// Fills ds and batch_.next for a textured shape; false means nothing can be drawn, and then no
// room has been requested. A caller that passes tiled gets an oversized bitmap back through it,
// with ds.tex left 0 for emitTiledQuad to set. Without it such a bitmap yields no texture and the
// shape is dropped.
bool VertexWriter::prepareTextured(const Graphics& g, const Graphics::Fill& f, const RenderState& st,
                                   BlendMode blend, DrawState& ds, const Graphics::QuadArrays* handed,
                                   const BitmapData** tiled) {
    const Shader* sh = (f.kind == Graphics::FillKind::SHADER) ? f.shader.get() : programs_.defaultShader().get();
    if (!sh) return false;
    const Program* pr = programs_.program(*sh);
    if (!pr) return false;
    ds.prog = pr;
    // An active override replaces the fill's own picture, whatever the fill's kind, and is not
    // repeated.
    if (texOverride.active) {
        ds.tex = texOverride.tex;
        ds.texW = texOverride.w;
        ds.texH = texOverride.h;
        ds.smooth = texOverride.smooth;
        ds.repeat = false;
    } else if (f.kind == Graphics::FillKind::BITMAP) {
        if (!f.bitmap || f.bitmap->width() <= 0 || f.bitmap->height() <= 0) return false;
        if (tiled && textures_.tooLarge(*f.bitmap)) {
            *tiled = f.bitmap.get();
            ds.tex = 0;
        } else {
            ds.tex = textures_.texture(*f.bitmap);
            if (!ds.tex) return false;
        }
        ds.texW = f.bitmap->width();
        ds.texH = f.bitmap->height();
        ds.smooth = f.smooth;
        ds.repeat = f.repeat;
    } else {
        // The shader's main picture is the input whose index the program names as its bitmap;
        // should several match, the last one is taken.
        const Graphics::InputSnap* in = nullptr;
        for (auto& i : f.inputs)
            if (i.input == pr->bitmapInput) in = &i;
        if (!in || !in->bitmap || in->bitmap->width() <= 0 || in->bitmap->height() <= 0) return false;
        if (tiled && textures_.tooLarge(*in->bitmap)) {
            *tiled = in->bitmap.get();
            ds.tex = 0;
        } else {
            ds.tex = textures_.texture(*in->bitmap);
            if (!ds.tex) return false;
        }
        ds.texW = in->bitmap->width();
        ds.texH = in->bitmap->height();
        ds.smooth = in->filter == static_cast<int>(ShaderFilterMode::LINEAR);
        ds.repeat = in->wrap == static_cast<int>(ShaderWrap::REPEAT);
    }
    ds.blend = blend;
    Batch::applyObjectState(ds, st);
    batch_.bindNext(sh, (f.kind == Graphics::FillKind::SHADER) ? &f : nullptr, g.paramValues().data());
    ds.valuesKey = batch_.next.fill;
    // Per-quad values belong to their command: its quads batch only
    // with each other.
    if (batch_.next.fill && handed) {
        ds.valuesKey = handed;
        ds.constObject = true;
    }
    Batch::layObjectValues(ds);
    // The shader's own parameters are laid out after the object's values, so the running offset
    // starts from the stride as it stands here.
    int stride = ds.stride;
    if (batch_.next.fill) {
        for (size_t i = 0; i < pr->params.size(); ++i) {
            const auto& p = pr->params[i];
            // A parameter without a place in the linked program has a negative location and takes
            // no room in the vertex.
            if (!p.attribute || p.internal || p.loc < 0) continue;
            const int comps = std::min(p.comps, 4);
            // Values handed over per quad win over those set on the shader; an empty list counts
            // as not given, and the last match is used.
            const Graphics::QuadArrays::PerQuad* own = nullptr;
            if (handed)
                for (const auto& q : handed->perQuad)
                    if (q.parameter == static_cast<int>(i) && !q.values.empty()) own = &q;
            if (own) {
                // The entry keeps a pointer to the caller's numbers, not a copy, and the offset
                // where they go in a vertex. The stride then grows by the attribute's size, so the
                // next parameter lands behind it.
                batch_.next.perVertex.push_back({p.loc, comps, stride, own->values.data(),
                                          static_cast<uint32_t>(own->values.size()), true,
                                          std::max(1, own->components)});
                stride += comps;
                continue;
            }
            const double* src = nullptr;
            uint32_t count = 0;
            paramValues(batch_.next, static_cast<int>(i), src, count);
            // More numbers than one value needs means they vary by vertex: eight numbers for a
            // two-part attribute are a list, while two are a constant that takes no room in the
            // vertex.
            if (count > static_cast<uint32_t>(comps)) {
                batch_.next.perVertex.push_back({p.loc, comps, stride, src, count});
                stride += comps;
            } else {
                Binding::Const c{p.loc, comps, {0, 0, 0, 0}};
                for (uint32_t k = 0; k < count && k < 4; ++k) c.v[k] = static_cast<float>(src[k]);
                if (comps == 4 && count < 4) c.v[3] = count ? c.v[3] : 0;
                batch_.next.consts.push_back(c);
            }
        }
    }
    ds.stride = stride;
    return true;
}


// A quad's values past position and texture coordinates when all four
// corners share them: the object's, written once per draw, and one
// value per quad of each per-quad parameter, written over them.
constexpr uint32_t kMaxSharedTail = 60;
// Bounds the slot array on emitQuads' stack; a draw with more per-quad parameters is written
// corner by corner instead.
constexpr int kMaxQuadSlots = 8;
// One per-quad parameter: src holds srcComps numbers a quad, count in all, and comps of them are
// wanted from the offset on. The two sizes may differ, and the missing parts become zero.
struct VertexWriter::QuadSlot {
    uint32_t offset; // in the tail
    int comps;
    int srcComps;
    const double* src;
    uint32_t count;
};

// The quads' vertices and indices, `Tail` the number of values past
// position and texture coordinates (0: any, `tailLength`) when the
// corners share them, or -1 when they are worked out corner by corner.
// OneValue: the only per-quad parameter takes one number a quad.
template <int Tail, bool OneValue>
void VertexWriter::writeQuads(const Graphics::Cmd& c, const double* rects, const double* tr, const int* idx,
                              uint32_t rectCount, uint32_t count, const Matrix& w, const DrawState& ds, float* tail,
                              uint32_t tailLength, const QuadSlot* slots, int slotCount) {
    // The transforms must cover the whole command to count. For three quads, 18 numbers or more
    // are matrices, 6 to 17 are offsets, and fewer than 6 are ignored.
    const bool full = c.n2 >= count * 6;
    const bool offsets = !full && c.n2 >= count * 2;
    const double iw = 1.0 / ds.texW, ih = 1.0 / ds.texH;
    const uint32_t stride = static_cast<uint32_t>(ds.stride);
    // A positive Tail makes this length known when compiling, so the copy to the four corners can
    // be unrolled.
    const uint32_t tailLen = Tail > 0 ? static_cast<uint32_t>(Tail) : tailLength;
    // Large draws go in several requests so one batch never overflows.
    uint32_t q = 0;
    while (q < count) {
        const uint32_t chunk = std::min(count - q, kMaxBatchVertices / 4);
        float* out = batch_.request(ds, chunk * 4, chunk * 6);
        // q runs on through the whole command and picks rectangle, transform and values; k starts
        // again with each chunk, because it counts from the memory just requested.
        for (uint32_t k = 0; k < chunk; ++k, ++q) {
            // A negative index turns into a huge unsigned one (-1 becomes 4294967295), so the
            // single test against rectCount catches it too.
            const uint32_t ri = c.n1 ? static_cast<uint32_t>(idx[q]) : q;
            float* v = out + static_cast<size_t>(k) * 4 * stride;
            float* c1 = v + stride;
            float* c2 = c1 + stride;
            float* c3 = c2 + stride;
#if defined(__SSE2__)
            // Each pair of numbers (x and y, a and b, u and v) in one
            // register: the same operations in the same order as the
            // scalar form below, so the same floats come out.
            __m128d rxy = _mm_setzero_pd(), rwh = _mm_setzero_pd();
            // A quad without a rectangle is still written, with no size. Its vertices and indices
            // are part of what was requested and of what closeQuads is told, so skipping it would
            // leave them unset.
            if (ri < rectCount) {
                rxy = _mm_loadu_pd(rects + static_cast<size_t>(ri) * 4);
                rwh = _mm_loadu_pd(rects + static_cast<size_t>(ri) * 4 + 2);
            }
            // _mm_set_pd takes the high lane first: a and c end up low and b and d high, so x is
            // worked out in the low lane and y in the high one.
            const __m128d wab = _mm_set_pd(w.b, w.a), wcd = _mm_set_pd(w.d, w.c);
            __m128d ab = wab, cd = wcd, t = _mm_set_pd(w.ty, w.tx);
            if (full) {
                const double* m = tr + static_cast<size_t>(q) * 6;
                ab = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[0]), wab), _mm_mul_pd(_mm_set1_pd(m[1]), wcd));
                cd = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[2]), wab), _mm_mul_pd(_mm_set1_pd(m[3]), wcd));
                t = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[4]), wab), _mm_mul_pd(_mm_set1_pd(m[5]), wcd)),
                               t);
            } else if (offsets) {
                const double* m = tr + static_cast<size_t>(q) * 2;
                t = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[0]), wab), _mm_mul_pd(_mm_set1_pd(m[1]), wcd)),
                               t);
            }
            const __m128d iwh = _mm_set_pd(ih, iw);
            const __m128 uv0 = _mm_cvtpd_ps(_mm_mul_pd(rxy, iwh));
            const __m128 uv1 = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(rxy, rwh), iwh));
            // Doubling the width into both lanes gives (a * w, b * w), the step along the top
            // edge; the doubled height gives the step down the side.
            const __m128d across = _mm_mul_pd(ab, _mm_unpacklo_pd(rwh, rwh));
            const __m128d down = _mm_mul_pd(cd, _mm_unpackhi_pd(rwh, rwh));
            const __m128d p1 = _mm_add_pd(t, across);
            // movelh puts the two position floats in the lower half and u, v in the upper, which
            // is the start of a vertex in memory order.
            _mm_storeu_ps(v, _mm_movelh_ps(_mm_cvtpd_ps(t), uv0));
            // move_ss replaces just the lowest float, so this corner gets u from uv1 and v from
            // uv0. The fourth corner below swaps the roles to get the left u with the bottom v.
            _mm_storeu_ps(c1, _mm_movelh_ps(_mm_cvtpd_ps(p1), _mm_move_ss(uv0, uv1)));
            _mm_storeu_ps(c2, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(p1, down)), uv1));
            _mm_storeu_ps(c3, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(t, down)), _mm_move_ss(uv1, uv0)));
#else
            double rx = 0, ry = 0, rw = 0, rh = 0;
            if (ri < rectCount) {
                rx = rects[ri * 4];
                ry = rects[ri * 4 + 1];
                rw = rects[ri * 4 + 2];
                rh = rects[ri * 4 + 3];
            }
            const Matrix m = quadMatrix(w, tr, q, full, offsets);
            const double a = m.a, b = m.b, cc = m.c, d = m.d, tx = m.tx, ty = m.ty;
            // Pixels to texture coordinates: the rectangle (32, 16, 16, 16) in a 64 x 64 texture
            // runs from (0.5, 0.25) to (0.75, 0.5).
            const float u0 = static_cast<float>(rx * iw), v0 = static_cast<float>(ry * ih);
            const float u1 = static_cast<float>((rx + rw) * iw), v1 = static_cast<float>((ry + rh) * ih);
            const double ax = a * rw, bx = b * rw, cy = cc * rh, dy = d * rh;
            // The corners go round the rectangle: origin, along the width, the far corner, then
            // along the height. The transform's translation is where the rectangle's own corner
            // lands; rx and ry choose the picture part and do not move the quad.
            v[0] = static_cast<float>(tx);
            v[1] = static_cast<float>(ty);
            v[2] = u0;
            v[3] = v0;
            c1[0] = static_cast<float>(tx + ax);
            c1[1] = static_cast<float>(ty + bx);
            c1[2] = u1;
            c1[3] = v0;
            c2[0] = static_cast<float>(tx + ax + cy);
            c2[1] = static_cast<float>(ty + bx + dy);
            c2[2] = u1;
            c2[3] = v1;
            c3[0] = static_cast<float>(tx + cy);
            c3[1] = static_cast<float>(ty + dy);
            c3[2] = u0;
            c3[3] = v1;
#endif
            if constexpr (OneValue) {
                const QuadSlot& slot = slots[0];
                // A list shorter than the quads gives zero for the rest. Without that write the
                // tail would still hold the previous quad's number.
                tail[slot.offset] = q < slot.count ? static_cast<float>(slot.src[q]) : 0.0f;
            }
            if constexpr (Tail >= 0) {
                for (int s = 0; s < (OneValue ? 0 : slotCount); ++s) {
                    const QuadSlot& slot = slots[s];
                    // With two numbers a quad, quad 3 reads numbers 6 and 7; if the attribute has
                    // three parts, its third is zero.
                    const uint32_t at = q * static_cast<uint32_t>(slot.srcComps);
                    for (int m = 0; m < slot.comps; ++m)
                        tail[slot.offset + m] = (m < slot.srcComps && at + m < slot.count)
                                                    ? static_cast<float>(slot.src[at + m])
                                                    : 0.0f;
                }
                // The tail still holds the object's values from emitQuads wherever no slot has
                // written, so this one copy gives the corners both kinds.
                for (uint32_t at = 0; at < tailLen; ++at) {
                    const float value = tail[at];
                    v[4 + at] = value;
                    c1[4 + at] = value;
                    c2[4 + at] = value;
                    c3[4 + at] = value;
                }
            } else {
                // Values are looked up by the corner's number in the whole command, not in the
                // chunk: corner 2 of quad 5 is 22.
                for (uint32_t corner = 0; corner < 4; ++corner)
                    batch_.writeVertexValues(v + corner * stride, ds, q * 4 + corner);
            }
        }
        // Closes this chunk before the next request, with exactly the number of quads it asked
        // for.
        batch_.closeQuads(chunk);
    }
}

// Settles the draw's state, then chooses the cheapest way to write it: tiles for an oversized
// bitmap, one shared set of values for a quad's corners where possible, or else values worked out
// for each corner.
void VertexWriter::emitQuads(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f,
                             const RenderState& st, BlendMode blend) {
    DrawState ds;
    const Graphics::QuadArrays* handed = g.handedQuads(c);
    const BitmapData* tiled = nullptr;
    if (!prepareTextured(g, f, st, blend, ds, handed, &tiled)) return;
    const double* rects = g.quadRects(c);
    const double* tr = g.quadTransforms(c);
    const int* idx = g.ints() + c.b;
    // Four numbers a rectangle; a remainder is ignored. With an index list its length is the
    // number of quads, so a rectangle may be drawn several times or not at all.
    const uint32_t rectCount = c.n0 / 4;
    const uint32_t count = c.n1 ? c.n1 : rectCount;
    if (count == 0) return;
    const Matrix& w = st.world;
    if (tiled) {
        // The same placement as writeQuads' scalar form, a quad at a time.
        const bool full = c.n2 >= count * 6;
        const bool offsets = !full && c.n2 >= count * 2;
        for (uint32_t q = 0; q < count; ++q) {
            const uint32_t ri = c.n1 ? static_cast<uint32_t>(idx[q]) : q;
            // Nothing has been requested yet on this path, so a quad without a rectangle can
            // simply be left out, unlike in writeQuads.
            if (ri >= rectCount) continue;
            const double* r = rects + static_cast<size_t>(ri) * 4;
            const Matrix m = quadMatrix(w, tr, q, full, offsets);
            const double a = m.a, b = m.b, cc = m.c, d = m.d, tx = m.tx, ty = m.ty;
            emitTiledQuad(ds, *tiled, r[0], r[1], r[2], r[3], a, b, cc, d, tx, ty, q);
        }
        return;
    }
    const uint32_t stride = static_cast<uint32_t>(ds.stride);
    const uint32_t tailLength = stride - 4;
    // When every value past position and texture coordinates is the
    // object's or one per quad, a quad's four corners share them.
    bool sharedTail = tailLength <= kMaxSharedTail && batch_.next.perVertex.size() <= kMaxQuadSlots;
    // A single parameter that varies by vertex is enough to rule out sharing.
    for (const auto& slot : batch_.next.perVertex) sharedTail = sharedTail && slot.perQuad;
    if (!sharedTail) {
        writeQuads<-1>(c, rects, tr, idx, rectCount, count, w, ds, nullptr, 0, nullptr, 0);
        return;
    }
    // Object values are written into a mock vertex because their offsets count from a vertex's
    // start. The tail is the same memory past x, y, u and v, and the slots' offsets are lowered by
    // 4 to match.
    float vertex[4 + kMaxSharedTail] = {};
    Batch::writeObjectValues(vertex, ds);
    float* tail = vertex + 4;
    QuadSlot slots[kMaxQuadSlots];
    int slotCount = 0;
    for (const auto& slot : batch_.next.perVertex)
        slots[slotCount++] = {static_cast<uint32_t>(slot.offset - 4), slot.comps, slot.srcComps, slot.src,
                              slot.count};
    // One number a quad needs no loop over slots or parts. The two short tails below have versions
    // of their own for it; longer tails go through the general loop.
    const bool oneValue = slotCount == 1 && slots[0].comps == 1 && slots[0].srcComps == 1;
    if (oneValue && tailLength == 1) {
        writeQuads<1, true>(c, rects, tr, idx, rectCount, count, w, ds, tail, 1, slots, slotCount);
        return;
    }
    if (oneValue && tailLength == 2) {
        writeQuads<2, true>(c, rects, tr, idx, rectCount, count, w, ds, tail, 2, slots, slotCount);
        return;
    }
    // Short tails get a copy loop of fixed length. Tail 0 is the general form and takes its length
    // at run time, which also serves the empty tail.
    switch (tailLength) {
    case 0: writeQuads<0>(c, rects, tr, idx, rectCount, count, w, ds, tail, 0, slots, slotCount); break;
    case 1: writeQuads<1>(c, rects, tr, idx, rectCount, count, w, ds, tail, 1, slots, slotCount); break;
    case 2: writeQuads<2>(c, rects, tr, idx, rectCount, count, w, ds, tail, 2, slots, slotCount); break;
    default: writeQuads<0>(c, rects, tr, idx, rectCount, count, w, ds, tail, tailLength, slots, slotCount);
    }
}

// Writes all the command's vertices first, then the indices of the triangles that remain after the
// range and culling tests. The command goes in one request, since its indices may join any of its
// vertices and it cannot be cut like quads; one with more vertices than a batch holds is not
// drawn.
void VertexWriter::emitTriangles(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f,
                                 const RenderState& st, BlendMode blend) {
    DrawState ds;
    if (!prepareTextured(g, f, st, blend, ds)) return;
    const double* vin = g.data() + c.a;
    const double* uvt = g.data() + c.c;
    const int* idx = g.ints() + c.b;
    const uint32_t nv = c.n0 / 2;
    if (nv == 0 || nv > kMaxBatchVertices) return;
    // Without an index list the vertices are taken in threes: eight vertices make two triangles,
    // and the last two belong to none.
    const uint32_t ni = c.n1 ? c.n1 : (nv - nv % 3);
    // Three numbers a vertex or two: for four vertices, 12 or more are read as triples, whose
    // third number is not used, and fewer as pairs. Vertices past the end of the list get (0, 0).
    const bool hasT = c.n2 >= nv * 3;
    const uint32_t stride = static_cast<uint32_t>(ds.stride);
    float* out = batch_.request(ds, nv, ni);
    batch_.leaveQuadsOnly();
    const Matrix& w = st.world;
    for (uint32_t i = 0; i < nv; ++i) {
        float* v = out + static_cast<size_t>(i) * stride;
        const double x = vin[i * 2], y = vin[i * 2 + 1];
        v[0] = static_cast<float>(w.a * x + w.c * y + w.tx);
        v[1] = static_cast<float>(w.b * x + w.d * y + w.ty);
        const uint32_t at = hasT ? i * 3 : i * 2;
        v[2] = at + 1 < c.n2 ? static_cast<float>(uvt[at]) : 0.0f;
        v[3] = at + 1 < c.n2 ? static_cast<float>(uvt[at + 1]) : 0.0f;
        if (stride > 4) batch_.writeVertexValues(v, ds, i);
    }
    uint32_t* ix = batch_.indexOut();
    // Indices count from the batch's start. With 100 vertices already there, this command's index
    // 2 is written as 102.
    const uint32_t firstVertex = batch_.vertexCount();
    uint32_t written = 0;
    for (uint32_t t = 0; t + 2 < ni; t += 3) {
        const uint32_t i0 = c.n1 ? static_cast<uint32_t>(idx[t]) : t;
        const uint32_t i1 = c.n1 ? static_cast<uint32_t>(idx[t + 1]) : t + 1;
        const uint32_t i2 = c.n1 ? static_cast<uint32_t>(idx[t + 2]) : t + 2;
        // A triangle naming a vertex the command does not have is dropped whole; the cast to
        // unsigned brings negative indices here too.
        if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
        if (c.culling != TriangleCulling::NONE) {
            const float* p0 = out + static_cast<size_t>(i0) * stride;
            const float* p1 = out + static_cast<size_t>(i1) * stride;
            const float* p2 = out + static_cast<size_t>(i2) * stride;
            // The sign comes from the positions after the world matrix, so a mirrored object swaps
            // the two culling modes. (0, 0), (1, 0), (0, 1) gives 1 and is dropped by POSITIVE; a
            // triangle without area gives 0 and is kept by both.
            const double cross = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
            if (c.culling == TriangleCulling::POSITIVE && cross > 0) continue;
            if (c.culling == TriangleCulling::NEGATIVE && cross < 0) continue;
        }
        ix[written++] = firstVertex + i0;
        ix[written++] = firstVertex + i1;
        ix[written++] = firstVertex + i2;
    }
    // The request allowed for every index; dropped triangles make the number really written
    // smaller, so that is what is reported.
    batch_.closeShapes(nv, written, written / 3);
}

// A plain colour becomes vertices of six floats, position and premultiplied colour, for the solid
// program. Other fills take the textured layout, and as no tiled pointer is passed, a bitmap
// beyond one texture is not drawn here.
void VertexWriter::emitRect(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f,
                            const RenderState& st, BlendMode blend) {
    const double* r = g.data() + c.a;
    const double x0 = r[0], y0 = r[1], x1 = r[0] + r[2], y1 = r[1] + r[3];
    const Matrix& w = st.world;
    const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
    if (f.kind == Graphics::FillKind::SOLID) {
        // The colour is known here: transform it on the CPU.
        const ColorTransform& ct = st.colorTransform;
        // Brought to 0..255 because the transform's offsets are on that scale; ch then clamps and
        // goes back to 0..1.
        const double a0 = std::clamp(f.alpha, 0.0, 1.0) * 255.0;
        auto ch = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
        const double rr = ch(((f.color >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
        const double gg = ch(((f.color >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
        const double bb = ch((f.color & 0xFF) * ct.blueMultiplier + ct.blueOffset);
        // The object's alpha comes after the transform and its clamp. A fill alpha of 0.5 with a
        // neutral transform and an object alpha of 0.5 gives 0.25.
        const double aa = ch(a0 * ct.alphaMultiplier + ct.alphaOffset) * std::clamp(st.alpha, 0.0, 1.0);
        // Clear paint changes nothing under NORMAL; under other blend modes the rectangle is still
        // sent.
        if (aa <= 0 && blend == BlendMode::NORMAL) return;
        DrawState ds;
        ds.prog = &programs_.solid();
        ds.blend = blend;
        ds.stride = 6;
        batch_.bindNext(nullptr, nullptr);
        float* out = batch_.request(ds, 4, 6);
        for (int k = 0; k < 4; ++k) {
            float* v = out + k * 6;
            v[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
            v[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
            v[2] = static_cast<float>(rr * aa);
            v[3] = static_cast<float>(gg * aa);
            v[4] = static_cast<float>(bb * aa);
            v[5] = static_cast<float>(aa);
        }
    } else {
        DrawState ds;
        if (!prepareTextured(g, f, st, blend, ds)) return;
        // The fill's matrix places the picture in the shape, so its inverse leads from a corner to
        // a picture pixel. With a scale of 2, the corner at 64 samples pixel 32, which is u = 0.5
        // in a picture 64 wide. Results outside 0..1 are left to the texture's wrapping.
        const Matrix inv = f.hasMatrix ? f.matrix.inverted() : Matrix();
        float* out = batch_.request(ds, 4, 6);
        const uint32_t stride = static_cast<uint32_t>(ds.stride);
        for (int k = 0; k < 4; ++k) {
            float* v = out + k * stride;
            v[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
            v[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
            const Point uv = inv.transformPoint({cx[k], cy[k]});
            v[2] = static_cast<float>(uv.x / ds.texW);
            v[3] = static_cast<float>(uv.y / ds.texH);
            if (stride > 4) batch_.writeVertexValues(v, ds, static_cast<uint32_t>(k));
        }
    }
    batch_.endQuad();
}

// Runs the commands in order. The current fill and blend hold until a later command changes them,
// and both start afresh with each call, so shapes before the first fill draw nothing.
void VertexWriter::drawGraphics(const Graphics& g, const RenderState& st) {
    const Graphics::Fill* fill = nullptr;
    BlendMode over = BlendMode::NORMAL;
    for (const auto& c : g.commands()) {
        // Worked out again for each command: a BLEND command of NORMAL lifts the override and
        // brings back the object's own blend.
        const BlendMode blend = over != BlendMode::NORMAL ? over : st.blend;
        switch (c.kind) {
        case Graphics::CmdKind::FILL: fill = &g.fill(c.fill); break;
        case Graphics::CmdKind::END_FILL: fill = nullptr; break;
        case Graphics::CmdKind::BLEND: over = c.blend; break;
        case Graphics::CmdKind::RECT:
            // Gradients are drawn only into bitmaps (VectorRaster).
            if (fill && fill->kind != Graphics::FillKind::NONE && fill->kind != Graphics::FillKind::GRADIENT)
                emitRect(g, c, *fill, st, blend);
            break;
        case Graphics::CmdKind::QUADS:
            // Quads and triangles need a picture to sample, so under a plain colour they are
            // skipped, whereas a rectangle is drawn.
            if (fill && (fill->kind == Graphics::FillKind::BITMAP || fill->kind == Graphics::FillKind::SHADER))
                emitQuads(g, c, *fill, st, blend);
            break;
        case Graphics::CmdKind::TRIANGLES:
            if (fill && (fill->kind == Graphics::FillKind::BITMAP || fill->kind == Graphics::FillKind::SHADER))
                emitTriangles(g, c, *fill, st, blend);
            break;
        default: break; // vector paths: drawn only into bitmaps
        }
    }
}
// Cuts the quad's source area along the tile borders and draws each piece as a quad of its own,
// placed by the same matrix, so the pieces meet. ds is the caller's and is changed for each tile:
// its texture and size are those of the last tile drawn afterwards.
void VertexWriter::emitTiledQuad(DrawState& ds, const BitmapData& bitmap, double rx, double ry, double rw,
                                 double rh, double a, double b, double c, double d, double tx, double ty,
                                 uint32_t quad) {
    // A negative width or height is put in order first: rx = 10 with rw = -4 covers 6 to 10.
    const double bw = bitmap.width(), bh = bitmap.height();
    // The source area within the bitmap; outside it there is nothing to
    // sample from any tile.
    const double x0 = std::max(0.0, std::min(rx, rx + rw)), x1 = std::min(bw, std::max(rx, rx + rw));
    const double y0 = std::max(0.0, std::min(ry, ry + rh)), y1 = std::min(bh, std::max(ry, ry + rh));
    if (!(x1 > x0) || !(y1 > y0)) return;
    const int side = textures_.tileSide();
    const uint32_t stride = static_cast<uint32_t>(ds.stride);
    // With tiles of 4096, a source from 4000 to 4200 touches rows 0 and 1, cut into 4000..4096 and
    // 4096..4200. An end exactly on a border does not open the next row.
    for (int row = static_cast<int>(y0 / side); row * static_cast<double>(side) < y1; ++row) {
        const double top = std::max(y0, static_cast<double>(row) * side);
        const double bottom = std::min(y1, static_cast<double>(row + 1) * side);
        for (int column = static_cast<int>(x0 / side); column * static_cast<double>(side) < x1; ++column) {
            const GLuint tex = textures_.tile(bitmap, column, row);
            // A refused tile leaves its own piece empty; the others are still drawn.
            if (!tex) continue;
            const double left = std::max(x0, static_cast<double>(column) * side);
            const double right = std::min(x1, static_cast<double>(column + 1) * side);
            // The last tile in a row or column may be smaller: a bitmap 5000 wide leaves 904 for
            // the second column. Texture coordinates divide by this size, not by the full side.
            const int tw = std::min(side, bitmap.width() - column * side);
            const int th = std::min(side, bitmap.height() - row * side);
            // Set before the request, which takes ds to decide what the vertices are drawn with.
            ds.tex = tex;
            ds.texW = tw;
            ds.texH = th;
            float* out = batch_.request(ds, 4, 6);
            const double sx[4] = {left, right, right, left}, sy[4] = {top, top, bottom, bottom};
            for (uint32_t k = 0; k < 4; ++k) {
                float* v = out + static_cast<size_t>(k) * stride;
                // Distance from the rectangle's own corner, which is where the matrix puts its
                // translation. The unclipped rx and ry are used, so a part cut off outside the
                // bitmap does not shift the rest.
                const double px = sx[k] - rx, py = sy[k] - ry;
                v[0] = static_cast<float>(tx + a * px + c * py);
                v[1] = static_cast<float>(ty + b * px + d * py);
                // Pixel 4200 in that second column is (4200 - 4096) / 904, about 0.115.
                v[2] = static_cast<float>((sx[k] - static_cast<double>(column) * side) / tw);
                v[3] = static_cast<float>((sy[k] - static_cast<double>(row) * side) / th);
                // The same numbering as in writeQuads, so a piece finds the values of the quad it
                // was cut from.
                if (stride > 4) batch_.writeVertexValues(v, ds, quad * 4 + k);
            }
            batch_.endQuad();
        }
    }
}

// Draws a whole bitmap with the default shader, one unit a pixel, its corner at the world's
// origin. It does prepareTextured's work itself, as there is no fill or command to read.
void VertexWriter::drawBitmap(const BitmapData& bitmap, bool smoothing, const RenderState& state) {
    DrawState ds;
    ds.prog = programs_.program(*programs_.defaultShader());
    if (!ds.prog) return;
    const bool tiled = textures_.tooLarge(bitmap);
    if (!tiled) {
        ds.tex = textures_.texture(bitmap);
        if (!ds.tex) return;
    }
    ds.texW = bitmap.width();
    ds.texH = bitmap.height();
    ds.smooth = smoothing;
    ds.blend = state.blend;
    Batch::applyObjectState(ds, state);
    Batch::layObjectValues(ds);
    batch_.bindNext(programs_.defaultShader().get(), nullptr);
    if (tiled) {
        const Matrix& m = state.world;
        // The size is passed by value, so the quad keeps the whole bitmap's measure while ds.texW
        // and ds.texH change from tile to tile.
        emitTiledQuad(ds, bitmap, 0, 0, ds.texW, ds.texH, m.a, m.b, m.c, m.d, m.tx, m.ty, 0);
        return;
    }
    float* out = batch_.request(ds, 4, 6);
    const Matrix& w = state.world;
    // The same corner order as the other quads, with the whole texture from 0 to 1 across them.
    const double cx[4] = {0, static_cast<double>(ds.texW), static_cast<double>(ds.texW), 0};
    const double cy[4] = {0, 0, static_cast<double>(ds.texH), static_cast<double>(ds.texH)};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        float* o = out + k * ds.stride;
        o[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
        o[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
        o[2] = u[k];
        o[3] = v[k];
        batch_.writeVertexValues(o, ds, static_cast<uint32_t>(k));
    }
    batch_.endQuad();
}

} // namespace platform::gl
