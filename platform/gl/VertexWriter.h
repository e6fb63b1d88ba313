#pragma once
// Turns a graphics' commands (rectangles, quads, triangles) and bitmaps
// into batch vertices: positions transformed on the CPU, texture
// coordinates, the object's alpha and colour transform, and the shader's
// per-vertex parameters, laid out as the draw's program reads them.
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/gl/Batch.h"
#include "platform/gl/GlApi.h"

#include <cstdint>

namespace platform {
class BitmapData;
}

namespace platform::gl {

class ProgramCache;
class TextureCache;

class VertexWriter {
public:
    VertexWriter(ProgramCache& programs, TextureCache& textures, Batch& batch)
        : programs_(programs), textures_(textures), batch_(batch) {}

    // While a filter pass or composite draws, the "bitmap" texture.
    struct Override {
        bool active = false;
        GLuint tex = 0;
        int w = 0, h = 0;
        bool smooth = false;
    } texOverride;

    void drawGraphics(const Graphics& g, const RenderState& st);
    void drawBitmap(const BitmapData& bitmap, bool smoothing, const RenderState& state);

private:
    struct QuadSlot;

    // Prepares state and binding (into the batch's `next`) for textured
    // drawing under a fill; false when there is nothing to draw with.
    // With `tiled` given, a bitmap beyond the largest texture is no failure:
    // it is put there and the caller draws it tile by tile.
    bool prepareTextured(const Graphics& g, const Graphics::Fill& f, const RenderState& st, BlendMode blend,
                         DrawState& ds, const Graphics::QuadArrays* handed = nullptr,
                         const BitmapData** tiled = nullptr);
    // One quad of such a bitmap: the source rectangle (rx, ry, rw, rh) cut
    // at the tile edges, each piece placed by the quad's matrix (a, b, c,
    // d, tx, ty) and drawn from its tile; quad is its index among the
    // draw's quads (for per-quad shader values).
    void emitTiledQuad(DrawState& ds, const BitmapData& bitmap, double rx, double ry, double rw, double rh,
                       double a, double b, double c, double d, double tx, double ty, uint32_t quad);
    template <int Tail, bool OneValue = false>
    void writeQuads(const Graphics::Cmd& c, const double* rects, const double* tr, const int* idx,
                    uint32_t rectCount, uint32_t count, const Matrix& w, const DrawState& ds, float* tail,
                    uint32_t tailLength, const QuadSlot* slots, int slotCount);
    void emitQuads(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                   BlendMode blend);
    void emitTriangles(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                       BlendMode blend);
    void emitRect(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                  BlendMode blend);

    ProgramCache& programs_;
    TextureCache& textures_;
    Batch& batch_;
};

} // namespace platform::gl
