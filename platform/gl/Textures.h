#pragma once
// Textures of the renderer: bitmaps uploaded as premultiplied RGBA when
// their pixels change, the sampling of a bound texture, and the pool of
// render textures (colour plus stencil) that filters and bitmap drawing
// draw into.
#include "platform/bitmap/BitmapData.h"
#include "platform/gl/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gl {

// Bitmaps keep straight ARGB; GL holds premultiplied RGBA bytes.
void toPremultipliedRgba(const uint32_t* px, size_t n, uint8_t* o);
uint32_t fromPremultipliedRgba(const uint8_t* p);

void setSampling(GLuint tex, bool smooth, bool repeat);

struct RenderTexture {
    GLuint fbo = 0, tex = 0;
    GLuint stencil = 0;  // depth-stencil renderbuffer; 0 when the driver gave none
    int width = 0, height = 0;
};

class TextureCache {
public:
    uint64_t context = 0;
    int maxTextureSize = 0;
    int driverMaxTextureSize = 0;

    // The bitmap's texture, uploaded when its pixels changed; 0 when the
    // bitmap cannot be a texture here (then it is traced once and drawn
    // nowhere: sampling a missing texture would show a black box).
    GLuint texture(const BitmapData& b) {
        // Every draw asks: a texture already up to date answers inline.
        if (upToDate(b)) return b.texture.id;
        return upload(b);
    }
    // Whether the bitmap's texture here holds its current pixels.
    bool upToDate(const BitmapData& b) const {
        const auto& t = b.texture;
        return t.context == context && !t.failed && t.id && t.version == b.version() &&
               b.width() <= maxTextureSize && b.height() <= maxTextureSize;
    }

    // Sends up to `budget` more bytes of the bitmap's texture (whole rows,
    // at least one, from where the last call stopped) and returns the bytes
    // sent; 0 when there is nothing to send. The texture becomes current
    // with its last row, so a draw before then uploads it whole, as always.
    size_t uploadPart(const BitmapData& b, size_t budget);

    // Whether the bitmap is beyond one texture of this context: drawn as
    // quads it goes in tiles (tile()), elsewhere it is not drawn.
    bool tooLarge(const BitmapData& b) const {
        return b.width() > maxTextureSize || b.height() > maxTextureSize;
    }
    // The side of the square tiles such a bitmap is cut into.
    int tileSide() const { return maxTextureSize; }
    // Tile (column, row) of such a bitmap, uploaded when the bitmap changed
    // since; 0 when the GPU refused it.
    GLuint tile(const BitmapData& b, int column, int row);

    // A w × h render texture from the pool or new; the framebuffer bound
    // afterwards is restoreFbo.
    RenderTexture acquire(int w, int h, GLuint restoreFbo);
    // Back to the pool (which keeps a handful).
    void release(const RenderTexture& r);
    void destroyPool();

private:
    GLuint upload(const BitmapData& b);
    // The bitmap's texture record, emptied first when it was another context's.
    BitmapData::Texture& textureOf(const BitmapData& b) const;
    static void destroy(const RenderTexture& r);

    std::vector<RenderTexture> freeTextures_;
    std::vector<uint8_t> scratchBytes_;
};

} // namespace platform::gl
