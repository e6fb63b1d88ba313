#pragma once
// Vector-graphics command recorder. Commands are kept until clear() and
// replayed every time the owning sprite renders. Arguments are copied at
// the call (a shader fill also takes a snapshot of its shader's parameter
// values and inputs), so callers may reuse their arrays right away.
// Storage keeps its capacity across clear(): a steady scene allocates
// nothing here after its first frames.
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shader.h"
#include "platform/geom/Matrix.h"
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Renderer;
struct RenderState;

enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };

class Graphics : public rt::Object {
public:
    Graphics();
    ~Graphics() override;

    void clear();

    // Solid fill; colour is RGB (the alpha byte is ignored).
    void beginFill(uint32_t color, double alpha = 1.0);
    void beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const Matrix* matrix = nullptr,
                         bool repeat = true, bool smooth = false);
    // The shader's "bitmap" input is the texture that quads sample.
    void beginShaderFill(const rt::Ref<Shader>& shader, const Matrix* matrix = nullptr);
    void endFill();

    // Blend mode of the commands that follow (NORMAL resets it).
    void overrideBlendMode(BlendMode mode);

    void drawRect(double x, double y, double width, double height);

    // Textured quads under the current bitmap or shader fill. rects holds
    // x, y, width, height (texture pixels) per rectangle; indices, when
    // given, picks a rectangle per quad (else quad i uses rectangle i);
    // transforms holds a, b, c, d, tx, ty per quad (or tx, ty only; none:
    // identity). Per-vertex attribute parameters of the fill's shader feed
    // four vertices per quad, in the corner order top-left, top-right,
    // bottom-right, bottom-left.
    void drawQuads(const double* rects, size_t rectsLength, const int* indices,
                   size_t indicesLength, const double* transforms, size_t transformsLength);
    void drawQuads(const std::vector<double>& rects, const std::vector<int>* indices = nullptr,
                   const std::vector<double>* transforms = nullptr);

    // Textured triangles under the current bitmap fill: vertices x, y per
    // vertex, indices three per triangle (none: consecutive vertices),
    // uvtData u, v per vertex (or u, v, t; t is ignored).
    void drawTriangles(const double* vertices, size_t verticesLength, const int* indices,
                       size_t indicesLength, const double* uvtData, size_t uvtLength,
                       TriangleCulling culling = TriangleCulling::NONE);
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices = nullptr,
                       const std::vector<double>* uvtData = nullptr,
                       TriangleCulling culling = TriangleCulling::NONE);

    bool empty() const { return cmds_.empty(); }
    // Extent of what has been drawn, in the owner's space; false when empty.
    bool bounds(Rectangle& out) const;
    // Replays the commands (called by the renderer).
    void render(Renderer& renderer, const RenderState& state) const;

    // Recording internals, shared with the renderer.
    enum class FillKind : uint8_t { NONE, SOLID, BITMAP, SHADER };
    struct ParamSnap {
        int parameter; // index in the shader's parameter list
        uint32_t offset; // into values_
        uint32_t count;
    };
    struct InputSnap {
        int input; // index in the shader's input list
        rt::Ref<BitmapData> bitmap;
        int filter;
        int wrap;
    };
    struct Fill {
        FillKind kind = FillKind::NONE;
        uint32_t color = 0;
        double alpha = 1;
        rt::Ref<BitmapData> bitmap;
        rt::Ref<Shader> shader;
        Matrix matrix;
        bool hasMatrix = false;
        bool repeat = true;
        bool smooth = false;
        std::vector<ParamSnap> params;
        std::vector<InputSnap> inputs;
        void reset();
    };
    enum class CmdKind : uint8_t { FILL, END_FILL, BLEND, RECT, QUADS, TRIANGLES };
    struct Cmd {
        CmdKind kind;
        BlendMode blend;
        TriangleCulling culling;
        uint32_t fill; // FILL: index into fills_
        uint32_t a, b, c; // offsets into data_/ints_ (see Graphics.cpp)
        uint32_t n0, n1, n2;
    };
    const std::vector<Cmd>& commands() const { return cmds_; }
    const Fill& fill(uint32_t i) const { return fills_[i]; }
    const double* data() const { return data_.data(); }
    const int* ints() const { return ints_.data(); }
    const std::vector<double>& paramValues() const { return values_; }

private:
    Fill& newFill(FillKind kind);
    void growBounds(double x0, double y0, double x1, double y1);

    std::vector<Cmd> cmds_;
    std::vector<Fill> fills_;
    size_t fillCount_ = 0;
    std::vector<double> data_;
    std::vector<int> ints_;
    std::vector<double> values_;
    bool filling_ = false;
    // Bounds kept up to date while recording.
    bool hasBounds_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

} // namespace platform
