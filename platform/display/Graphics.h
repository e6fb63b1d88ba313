#pragma once
// Vector-graphics command recorder. Commands are kept until clear() and
// replayed every time the owning sprite renders. Arguments are copied at
// the call (a shader fill also takes a snapshot of its shader's parameter
// values and inputs), so callers may reuse their arrays right away; only
// quads drawn from QuadArrays are handed over rather than copied.
// Storage keeps its capacity across clear(): a steady scene allocates
// nothing here after its first frames.
//
// Vector commands (line styles, gradient fills, paths, rounded rectangles,
// circles and ellipses) are drawn on the CPU when the graphics are drawn
// into a bitmap (BitmapData::draw, through VectorRaster); the stage's GL
// renderer draws only solid and gradient-free rectangles, quads and
// triangles. Shapes and paths under one fill form one area filled by the
// even-odd rule, closed at the fill's end; lines are stroked over it.
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/DoubleArray.h"
#include "platform/display/Shader.h"
#include "platform/geom/Matrix.h"
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace platform {

enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };
enum class GradientType { LINEAR };
enum class SpreadMethod { PAD, REFLECT, REPEAT };
// RGB mixes the stored channel values; LINEAR_RGB mixes in linear light.
enum class InterpolationMethod { RGB, LINEAR_RGB };
enum class CapsStyle { NONE, ROUND, SQUARE };
enum class JointStyle { MITER, ROUND, BEVEL };
// How a line's thickness follows the transform it is drawn under: NORMAL
// scales it, NONE keeps it in target pixels, VERTICAL and HORIZONTAL scale it
// by that axis only.
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };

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
    // colors are RGB; alphas (0..1) and ratios (0..255) run beside them,
    // the shortest of the three lists deciding the stop count. matrix maps
    // gradient space (x from -819.2 to 819.2, see Matrix::createGradientBox)
    // to the owner's space; none is the identity.
    void beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<int>& ratios,
                           const Matrix* matrix = nullptr, SpreadMethod spread = SpreadMethod::PAD,
                           InterpolationMethod interpolation = InterpolationMethod::RGB,
                           double focalPointRatio = 0);
    void endFill();

    // Lines of the commands that follow. A NaN thickness (the default) draws
    // no lines; 0 is a hairline one pixel wide at any scale. colour is RGB.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0,
                   double alpha = 1.0, CapsStyle caps = CapsStyle::ROUND, JointStyle joints = JointStyle::ROUND,
                   double miterLimit = 3);
    // The same with pixel hinting (line positions snapped to the pixel grid
    // of the target) and a scale mode.
    void lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting, LineScaleMode scaleMode,
                   CapsStyle caps, JointStyle joints, double miterLimit);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve from the pen to (anchorX, anchorY), pulled towards
    // the control point.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);

    // Blend mode of the commands that follow (NORMAL resets it).
    void overrideBlendMode(BlendMode mode);

    void drawRect(double x, double y, double width, double height);
    // Corner ellipses of ellipseWidth × ellipseHeight (NaN height: the
    // width), at most the rectangle's size.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    // Corners of their own radii (each at most half the smaller side).
    void drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                              double topRightRadius, double bottomLeftRadius, double bottomRightRadius);
    void drawCircle(double x, double y, double radius);
    // The ellipse inside the box (x, y, width, height).
    void drawEllipse(double x, double y, double width, double height);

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

    // Quads whose arrays are handed over instead of copied, for callers
    // that rebuild large batches every frame (a camera). `rects` and
    // `transforms` are as above (a, b, c, d, tx, ty per quad); each entry
    // of `perQuad` gives an attribute parameter of the fill's shader one
    // value (of `components` numbers) per quad, which feeds all four of its
    // corners in place of the parameter's own values.
    struct QuadArrays {
        struct PerQuad {
            int parameter = -1; // index among the fill's shader's parameters; -1: unused
            int components = 1;
            DoubleArray values;
        };
        static constexpr int kPerQuad = 3;
        DoubleArray rects;
        DoubleArray transforms;
        PerQuad perQuad[kPerQuad];
    };
    // Takes `arrays` over by swapping them with arrays kept from an earlier
    // frame, which come back emptied with their storage: a caller handing
    // its arrays over every frame neither copies nor allocates. Nothing is
    // drawn (and nothing swapped) for fewer than one whole rectangle.
    void drawQuads(QuadArrays& arrays);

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
    // True when a command needs the CPU rasteriser (see above).
    bool hasVectorContent() const { return vectorCount_ > 0; }
    // Extent of what has been drawn, in the owner's space; false when empty.
    bool bounds(Rectangle& out) const;

    // Recording internals, shared with the renderer.
    enum class FillKind : uint8_t { NONE, SOLID, BITMAP, SHADER, GRADIENT };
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
        // GRADIENT: one entry per stop.
        std::vector<uint32_t> colors;
        std::vector<double> alphas;
        std::vector<int> ratios;
        SpreadMethod spread = SpreadMethod::PAD;
        InterpolationMethod interpolation = InterpolationMethod::RGB;
        void reset();
    };
    struct LineStyle {
        double thickness;
        uint32_t color;
        double alpha;
        CapsStyle caps;
        JointStyle joints;
        double miterLimit;
        bool pixelHinting = false;
        LineScaleMode scaleMode = LineScaleMode::NORMAL;
    };
    // Path commands keep their numbers in data_: MOVE_TO x, y; LINE_TO the
    // pen before it, then x, y; ROUND_RECT x, y, w, h, ew, eh; ELLIPSE x, y,
    // w, h; CURVE_TO the pen, control x, y, anchor x, y; ROUND_RECT_COMPLEX
    // x, y, w, h, then the top-left, top-right, bottom-left and bottom-right
    // radii. LINE_STYLE: `fill` indexes lineStyleAt().
    enum class CmdKind : uint8_t {
        FILL, END_FILL, BLEND, RECT, QUADS, TRIANGLES, LINE_STYLE, MOVE_TO, LINE_TO, ROUND_RECT, ELLIPSE,
        CURVE_TO, ROUND_RECT_COMPLEX
    };
    struct Cmd {
        CmdKind kind;
        BlendMode blend;
        TriangleCulling culling;
        uint32_t fill; // FILL: index into fills_; QUADS: 1 + index of handed-over arrays, 0 when copied
        uint32_t a, b, c; // offsets into data_/ints_ (see Graphics.cpp)
        uint32_t n0, n1, n2;
    };
    const std::vector<Cmd>& commands() const { return cmds_; }
    const Fill& fill(uint32_t i) const { return fills_[i]; }
    const LineStyle& lineStyleAt(uint32_t i) const { return lines_[i]; }
    const double* data() const { return data_.data(); }
    const int* ints() const { return ints_.data(); }
    const std::vector<double>& paramValues() const { return values_; }
    // A QUADS command's rectangles and transforms, wherever they are kept.
    const double* quadRects(const Cmd& c) const {
        return c.fill ? handed_[c.fill - 1].rects.data() : data_.data() + c.a;
    }
    const double* quadTransforms(const Cmd& c) const {
        return c.fill ? handed_[c.fill - 1].transforms.data() : data_.data() + c.c;
    }
    // The handed-over arrays of a QUADS command, or null when it copied.
    const QuadArrays* handedQuads(const Cmd& c) const {
        return c.kind == CmdKind::QUADS && c.fill ? &handed_[c.fill - 1] : nullptr;
    }

private:
    Fill& newFill(FillKind kind);
    void pushShape(CmdKind kind, std::initializer_list<double> numbers);

    std::vector<Cmd> cmds_;
    std::vector<Fill> fills_;
    size_t fillCount_ = 0;
    std::vector<double> data_;
    std::vector<int> ints_;
    std::vector<double> values_;
    // Arrays handed over by drawQuads(QuadArrays&); the first handedCount_
    // are this recording's, the rest spare storage.
    std::vector<QuadArrays> handed_;
    size_t handedCount_ = 0;
    bool filling_ = false;
    std::vector<LineStyle> lines_;
    size_t vectorCount_ = 0;
    double penX_ = 0, penY_ = 0;
};

} // namespace platform
