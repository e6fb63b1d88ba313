#pragma once
// What one batch is drawn under (DrawState) and where its shader values
// come from (Binding). Two draws share a batch when their states compare
// equal and their bindings name the same shader and fill.
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/gl/GlApi.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
class Shader;
}

namespace platform::gl {

struct Program;

// Vertex capacity of one batch; a larger request starts a new batch.
constexpr uint32_t kMaxBatchVertices = 1u << 18;

// A draw's state. The object's alpha and colour transform travel in its
// vertices, so objects that differ only in those values share a batch;
// whether a colour transform applies at all (its mode) still splits, as
// it changes the vertex layout and the program's branch.
struct DrawState {
    const Program* prog = nullptr;
    GLuint tex = 0;
    int texW = 1, texH = 1;
    bool smooth = false, repeat = false;
    BlendMode blend = BlendMode::NORMAL;
    bool hasCT = false;
    const void* valuesKey = nullptr;
    // Vertex layout: x, y, u, v, then the object's values at these float
    // offsets (-1: the program does not read them), then per-vertex shader
    // parameters.
    int stride = 4;
    int alphaAt = -1;
    int ctAt = -1; // four multipliers, then four offsets
    // The object's values go to GL once for the batch instead of in every
    // vertex: for a draw whose batch holds nothing else (handed-over quads
    // under a shader), so they become part of the key.
    bool constObject = false;

    // Per-vertex values, not part of the batch key (unless constObject).
    float alpha = 1;
    float cm[4] = {1, 1, 1, 1};
    float co[4] = {0, 0, 0, 0};

    bool operator==(const DrawState& o) const {
        return prog == o.prog && tex == o.tex && smooth == o.smooth && repeat == o.repeat && blend == o.blend &&
               hasCT == o.hasCT && valuesKey == o.valuesKey && stride == o.stride && texW == o.texW &&
               texH == o.texH && constObject == o.constObject &&
               (!constObject || (alpha == o.alpha && std::memcmp(cm, o.cm, sizeof cm) == 0 &&
                                 std::memcmp(co, o.co, sizeof co) == 0));
    }
};

// Where a batch's shader values come from.
struct Binding {
    const Shader* shader = nullptr;
    const Graphics::Fill* fill = nullptr; // snapshot of parameter values and inputs
    const double* values = nullptr;
    struct Slot {
        GLint loc;
        int comps;
        int offset;
        const double* src;
        uint32_t count;
        // One value per quad, fed to its four corners, of srcComps numbers
        // in src (0: comps).
        bool perQuad = false;
        int srcComps = 0;
    };
    struct Const {
        GLint loc;
        int comps;
        float v[4];
    };
    std::vector<Slot> perVertex;
    std::vector<Const> consts;
};

// Finds the snapshot values of parameter i of the binding's shader.
inline bool paramValues(const Binding& b, int i, const double*& src, uint32_t& count) {
    if (!b.fill) return false;
    for (const auto& ps : b.fill->params) {
        if (ps.parameter == i) {
            src = b.values + ps.offset;
            count = ps.count;
            return true;
        }
    }
    return false;
}

} // namespace platform::gl
