#pragma once
// The funnel every picture goes through: draws ask for room for vertices
// and indices under a state, write their vertices, and the batch goes to GL
// (flush) only when the state changes, a target or clip changes, or the
// frame ends. Order is kept.
#include "platform/display/DisplayObject.h"
#include "platform/gl/DrawState.h"
#include "platform/gl/Programs.h"
#include "platform/gl/Uniforms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gl {

class TargetStack;
class TextureCache;

class Batch {
public:
    Batch(const TargetStack& targets, TextureCache& textures) : targets_(targets), textures_(textures) {}

    // Counted since the frame began (drawCalls: batches sent, or built
    // and dropped while discardDraws).
    int drawCalls = 0;
    int64_t primitives = 0;
    // Bench hook: batches are built and counted, not handed to GL.
    bool discardDraws = false;
    // BitmapData::draw with smoothing: every texture in the batch sampled
    // smoothly.
    bool forceSmooth = false;

    // The binding of the draw being prepared; becomes the batch's when
    // request() starts a new batch.
    Binding next;

    // Drops what is pending without drawing it (a new frame).
    void reset() {
        hasCur_ = false;
        vertCount_ = indexCount_ = 0;
        quadsOnly_ = true;
    }

    // Sends the pending batch to GL.
    void flush();

    // Makes room for vertices and indices under state s (whose binding is
    // in `next`); returns where the vertices go.
    float* request(const DrawState& s, uint32_t nVerts, uint32_t nIndices) {
        if (!hasCur_ || !(s == cur_) || pending_.fill != next.fill || pending_.shader != next.shader ||
            vertCount_ + nVerts > kMaxBatchVertices) {
            flush();
            cur_ = s;
            hasCur_ = true;
            // Both hold the new binding: a later request of the same draw
            // (a large one comes in chunks) must compare equal.
            pending_ = next;
        }
        const size_t needV = static_cast<size_t>(vertCount_ + nVerts) * s.stride;
        if (verts_.size() < needV) verts_.resize(std::max(needV, verts_.size() * 2));
        const size_t needI = static_cast<size_t>(indexCount_) + nIndices;
        if (indices_.size() < needI) indices_.resize(std::max(needI, indices_.size() * 2));
        float* out = verts_.data() + static_cast<size_t>(vertCount_) * s.stride;
        return out;
    }

    // Closes `quads` quads whose vertices were written after the batch's
    // last (request() made room for their vertices and indices).
    void closeQuads(uint32_t quads) {
        const uint32_t nIndices = quads * 6;
        if (quadsOnly_) {
            const size_t need = static_cast<size_t>(indexCount_) + nIndices;
            if (quadIndices_.size() < need) growQuadIndices(need);
        } else {
            writeQuadIndices(indices_.data() + indexCount_, vertCount_, quads);
        }
        vertCount_ += quads * 4;
        indexCount_ += nIndices;
        primitives += quads;
    }

    // Closes a single quad whose four corners request() made room for.
    void endQuad() { closeQuads(1); }

    // Before a draw writes indices of its own: the batch's quads get theirs.
    void leaveQuadsOnly() {
        if (!quadsOnly_) return;
        if (indexCount_) std::memcpy(indices_.data(), quadIndices_.data(), indexCount_ * sizeof(uint32_t));
        quadsOnly_ = false;
    }

    // For a draw of its own shapes: where its indices go, the number of the
    // batch's first new vertex, and closing them.
    uint32_t* indexOut() { return indices_.data() + indexCount_; }
    uint32_t vertexCount() const { return vertCount_; }
    void closeShapes(uint32_t nVerts, uint32_t nIndices, uint32_t nPrimitives) {
        vertCount_ += nVerts;
        indexCount_ += nIndices;
        primitives += nPrimitives;
    }

    // Starts the next draw's binding; a shader fill's values come from
    // the snapshot at `values`.
    void bindNext(const Shader* shader, const Graphics::Fill* fill, const double* values = nullptr) {
        next.shader = shader;
        next.fill = fill;
        next.values = values;
        next.perVertex.clear();
        next.consts.clear();
    }

    // Sets the alpha and colour-transform part of a state.
    static void applyObjectState(DrawState& ds, const RenderState& st) {
        const ColorTransform& ct = st.colorTransform;
        double alpha = std::clamp(st.alpha, 0.0, 1.0);
        if (ct.hasOnlyAlpha()) {
            alpha *= ct.alphaMultiplier;
            ds.hasCT = false;
        } else {
            ds.hasCT = true;
            ds.cm[0] = static_cast<float>(ct.redMultiplier);
            ds.cm[1] = static_cast<float>(ct.greenMultiplier);
            ds.cm[2] = static_cast<float>(ct.blueMultiplier);
            ds.cm[3] = static_cast<float>(ct.alphaMultiplier);
            ds.co[0] = static_cast<float>(ct.redOffset);
            ds.co[1] = static_cast<float>(ct.greenOffset);
            ds.co[2] = static_cast<float>(ct.blueOffset);
            ds.co[3] = static_cast<float>(ct.alphaOffset);
        }
        ds.alpha = static_cast<float>(alpha);
    }

    // Places the object's values after position and texture coordinates,
    // only where the program reads them.
    static void layObjectValues(DrawState& ds) {
        int stride = 4;
        ds.alphaAt = ds.prog->aAlpha >= 0 && !ds.constObject ? stride++ : -1;
        ds.ctAt = -1;
        if (ds.hasCT && !ds.constObject && (ds.prog->aColorMul >= 0 || ds.prog->aColorOff >= 0)) {
            ds.ctAt = stride;
            stride += 8;
        }
        ds.stride = stride;
    }

    // Fills a vertex's values past position and texture coordinates: the
    // object's, then the batch's per-vertex shader parameters (the binding
    // is the pending one once request() ran).
    static void writeObjectValues(float* v, const DrawState& ds) {
        if (ds.alphaAt >= 0) v[ds.alphaAt] = ds.alpha;
        if (ds.ctAt >= 0) {
            std::memcpy(v + ds.ctAt, ds.cm, sizeof ds.cm);
            std::memcpy(v + ds.ctAt + 4, ds.co, sizeof ds.co);
        }
    }

    void writeVertexValues(float* v, const DrawState& ds, uint32_t vertexIndex) const {
        writeObjectValues(v, ds);
        for (const auto& slot : pending_.perVertex) {
            if (slot.perQuad) {
                const uint32_t at = vertexIndex / 4 * static_cast<uint32_t>(slot.srcComps);
                for (int k = 0; k < slot.comps; ++k)
                    v[slot.offset + k] =
                        (k < slot.srcComps && at + k < slot.count) ? static_cast<float>(slot.src[at + k]) : 0.0f;
                continue;
            }
            const uint32_t at = vertexIndex * static_cast<uint32_t>(slot.comps);
            for (int k = 0; k < slot.comps; ++k)
                v[slot.offset + k] = (at + k < slot.count) ? static_cast<float>(slot.src[at + k]) : 0.0f;
        }
    }

private:
    static void writeQuadIndices(uint32_t* o, uint32_t firstVertex, uint32_t quads) {
        for (uint32_t k = 0; k < quads; ++k, o += 6) {
            const uint32_t vi = firstVertex + k * 4;
            o[0] = vi;
            o[1] = vi + 1;
            o[2] = vi + 2;
            o[3] = vi + 2;
            o[4] = vi + 3;
            o[5] = vi;
        }
    }

    [[gnu::noinline]] void growQuadIndices(size_t need);

    const TargetStack& targets_;
    TextureCache& textures_;
    UniformWriter uniforms_;

    std::vector<float> verts_;
    std::vector<uint32_t> indices_;
    uint32_t vertCount_ = 0;
    uint32_t indexCount_ = 0;
    // Quads drawn from vertex 0 on index the same way every frame (0 1 2,
    // 2 3 0, then 4 5 6, ...): that pattern is made once and kept, and a
    // batch of nothing but quads draws with it instead of writing indices.
    // While quadsOnly_, the batch's indices are quadIndices_' first
    // indexCount_; a draw of other shapes copies them into indices_ first.
    std::vector<uint32_t> quadIndices_;
    bool quadsOnly_ = true;
    DrawState cur_;
    bool hasCur_ = false;
    Binding pending_;
};

} // namespace platform::gl
