#include "platform/gl/Textures.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Trace.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <string>

namespace platform::gl {

// A channel times its alpha over 255, to nearest: (t + 127) / 255 equals
// (u + (u >> 8)) >> 8 with u = t + 128 for every t a channel and an alpha
// make (at most 255 * 255), which is shifts and adds on 16-bit lanes, eight
// at a time. A text's bitmap is made again whenever its text changes (the
// clock's once a second), and its upload went through each pixel alone:
// most of the cost of that frame.
void toPremultipliedRgba(const uint32_t* px, size_t n, uint8_t* o) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    // The alpha lane of each pixel's four (b, g, r, a as they lie in memory).
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto twoPixels = [&](__m128i bgra) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bgra, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i u = _mm_add_epi16(_mm_mullo_epi16(bgra, alpha), half);
        const __m128i scaled = _mm_srli_epi16(_mm_add_epi16(u, _mm_srli_epi16(u, 8)), 8);
        const __m128i kept = _mm_or_si128(_mm_andnot_si128(alphaLane, scaled), _mm_and_si128(alphaLane, bgra));
        // b, g, r, a to r, g, b, a.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(kept, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        const __m128i low = twoPixels(_mm_unpacklo_epi8(four, zero));
        const __m128i high = twoPixels(_mm_unpackhi_epi8(four, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i * 4), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t c = px[i];
        const uint32_t a = c >> 24;
        o[i * 4 + 0] = static_cast<uint8_t>((((c >> 16) & 0xFF) * a + 127) / 255);
        o[i * 4 + 1] = static_cast<uint8_t>((((c >> 8) & 0xFF) * a + 127) / 255);
        o[i * 4 + 2] = static_cast<uint8_t>(((c & 0xFF) * a + 127) / 255);
        o[i * 4 + 3] = static_cast<uint8_t>(a);
    }
}

uint32_t fromPremultipliedRgba(const uint8_t* p) {
    const uint32_t a = p[3];
    if (!a) return 0;
    auto un = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (un(p[0]) << 16) | (un(p[1]) << 8) | un(p[2]);
}

namespace {

// Errors of earlier calls must not be taken for an upload's.
void clearGlErrors() {
    for (int k = 0; k < 8 && glGetError() != GL_NO_ERROR; ++k) {
    }
}

// After sending a w x h bitmap's pixels: false when GL refused them, and
// then the texture is gone, marked failed and traced (it is not drawn).
bool uploadTook(BitmapData::Texture& t, int w, int h) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    PX_TRACE("Could not upload a " + std::to_string(w) + "x" + std::to_string(h) + " bitmap to the GPU (GL error " +
             code + "); it is not drawn.");
    glDeleteTextures(1, &t.id);
    t.id = 0;
    t.failed = true;
    t.aheadRows = 0;
    return false;
}

} // namespace

BitmapData::Texture& TextureCache::textureOf(const BitmapData& b) const {
    auto& t = b.texture;
    // A texture of another context means nothing here.
    if (t.context != context) {
        t = BitmapData::Texture();
        t.context = context;
    }
    return t;
}

void setSampling(GLuint tex, bool smooth, bool repeat) {
    glBindTexture(GL_TEXTURE_2D, tex);
    const GLint f = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    const GLint w = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

GLuint TextureCache::upload(const BitmapData& b) {
    auto& t = textureOf(b);
    if (t.failed) return 0;
    if (tooLarge(b)) {
        // Quads draw it in tiles; what else asks for it as one texture
        // (triangles, rectangle fills, extra shader inputs) draws nothing.
        if (!t.tooLargeTraced)
            PX_TRACE("A " + std::to_string(b.width()) + "x" + std::to_string(b.height()) +
                     " bitmap is larger than the largest texture (" + std::to_string(maxTextureSize) +
                     " pixels a side); only its quads are drawn, in tiles.");
        t.tooLargeTraced = true;
        return 0;
    }
    if (!t.id) glGenTextures(1, &t.id);
    if (t.version != b.version()) {
        clearGlErrors();
        const int w = b.width(), h = b.height();
        const size_t n = static_cast<size_t>(w) * h;
        // A freshly decoded image brings its premultiplied bytes along.
        const auto decoded = b.takePremultiplied();
        const uint8_t* bytes = decoded.data();
        if (decoded.empty()) {
            scratchBytes_.resize(n * 4);
            toPremultipliedRgba(b.pixels(), n, scratchBytes_.data());
            bytes = scratchBytes_.data();
        }
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (t.width != w || t.height != h) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, std::max(w, 1), std::max(h, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         n ? bytes : nullptr);
            t.width = w;
            t.height = h;
        } else if (n) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        }
        if (!uploadTook(t, w, h)) return 0;
        t.version = b.version();
        t.aheadRows = 0;
    }
    return t.id;
}

size_t TextureCache::uploadPart(const BitmapData& b, size_t budget) {
    auto& t = textureOf(b);
    const int w = b.width(), h = b.height();
    if (t.failed || w <= 0 || h <= 0 || tooLarge(b) || upToDate(b)) return 0;
    if (t.aheadVersion != b.version()) {
        t.aheadRows = 0;
        t.aheadVersion = b.version();
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const int rows = static_cast<int>(std::clamp<size_t>(budget / rowBytes, 1, static_cast<size_t>(h - t.aheadRows)));
    clearGlErrors();
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t.aheadRows == 0 && (t.width != w || t.height != h)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        t.width = w;
        t.height = h;
    }
    const size_t first = static_cast<size_t>(t.aheadRows) * static_cast<size_t>(w);
    const uint8_t* bytes = b.premultipliedBytes();
    if (bytes) {
        bytes += first * 4;
    } else {
        scratchBytes_.resize(rowBytes * static_cast<size_t>(rows));
        toPremultipliedRgba(b.pixels() + first, static_cast<size_t>(w) * static_cast<size_t>(rows), scratchBytes_.data());
        bytes = scratchBytes_.data();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.aheadRows, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    if (!uploadTook(t, w, h)) return 0;
    t.aheadRows += rows;
    if (t.aheadRows == h) {
        t.version = b.version();
        t.aheadRows = 0;
        // The GPU holds them now.
        b.takePremultiplied();
    }
    return rowBytes * static_cast<size_t>(rows);
}

GLuint TextureCache::tile(const BitmapData& b, int column, int row) {
    auto& t = textureOf(b);
    const int side = std::max(1, maxTextureSize);
    const int columns = (b.width() + side - 1) / side, rows = (b.height() + side - 1) / side;
    if (column < 0 || row < 0 || column >= columns || row >= rows) return 0;
    const size_t count = static_cast<size_t>(columns) * rows;
    if (t.tileSide != side || t.tiles.size() != count) {
        // The limit moved (tests lower it) or the bitmap is new: cut again.
        for (unsigned id : t.tiles)
            if (id) glDeleteTextures(1, &id);
        t.tiles.assign(count, 0);
        t.tileVersions.assign(count, 0);
        t.tileSide = side;
    }
    const size_t at = static_cast<size_t>(row) * columns + column;
    GLuint& id = t.tiles[at];
    if (id && t.tileVersions[at] == b.version()) return id;
    clearGlErrors();
    const int x0 = column * side, y0 = row * side;
    const int w = std::min(side, b.width() - x0), h = std::min(side, b.height() - y0);
    scratchBytes_.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        toPremultipliedRgba(b.pixels() + static_cast<size_t>(y0 + y) * b.width() + x0, static_cast<size_t>(w),
                            scratchBytes_.data() + static_cast<size_t>(y) * w * 4);
    const bool fresh = !id;
    if (fresh) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (fresh)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratchBytes_.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratchBytes_.data());
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        id = 0;
        return 0;
    }
    t.tileVersions[at] = b.version();
    return id;
}

RenderTexture TextureCache::acquire(int w, int h, GLuint restoreFbo) {
    for (size_t i = 0; i < freeTextures_.size(); ++i) {
        if (freeTextures_[i].width == w && freeTextures_[i].height == h) {
            RenderTexture r = freeTextures_[i];
            freeTextures_.erase(freeTextures_.begin() + static_cast<long>(i));
            return r;
        }
    }
    RenderTexture r;
    r.width = w;
    r.height = h;
    glGenTextures(1, &r.tex);
    glBindTexture(GL_TEXTURE_2D, r.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setSampling(r.tex, false, false);
    glGenFramebuffers(1, &r.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.tex, 0);
    // A stencil, so turned scroll rects drawn into the picture (a
    // turned camera with filters) clip to their shape here too.
    glGenRenderbuffers(1, &r.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, r.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r.stencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r.stencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &r.stencil);
        r.stencil = 0;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, restoreFbo);
    return r;
}

void TextureCache::destroy(const RenderTexture& r) {
    glDeleteFramebuffers(1, &r.fbo);
    glDeleteTextures(1, &r.tex);
    if (r.stencil) glDeleteRenderbuffers(1, &r.stencil);
}

void TextureCache::release(const RenderTexture& r) {
    freeTextures_.push_back(r);
    // Keep a handful; sizes change rarely.
    if (freeTextures_.size() > 8) {
        destroy(freeTextures_.front());
        freeTextures_.erase(freeTextures_.begin());
    }
}

void TextureCache::destroyPool() {
    for (auto& t : freeTextures_) destroy(t);
}

} // namespace platform::gl
