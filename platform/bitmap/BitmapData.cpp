/*
 * Keeps pictures as rows of 32-bit ARGB words, colour not premultiplied, and does the pixel work
 * on the CPU: decoding PNGs, copying, filling, blending and drawing display trees. A PNG passes a
 * chunk check, then the decoder, then a pass that gives both the ARGB words and the premultiplied
 * bytes for the GPU. Methods that change pixels raise version_, which tells whether those
 * premultiplied bytes still match. Bitmaps without transparency hold alpha 255 in their pixels, so
 * writers force it back after computing a colour. Tree drawing goes to the current renderer, or to
 * the CPU when there is none or the tree holds vector shapes.
 */
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PreparedImages.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/VectorRaster.h"
#include "platform/gl/Renderer.h"
#include "platform/assets/Resources.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include <spng.h>

namespace platform {

namespace {

inline uint32_t A(uint32_t c) { return c >> 24; }
inline uint32_t R(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t G(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t B(uint32_t c) { return c & 0xFF; }
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
// Rounds to the nearest integer and limits to 0..255, so 127.5 gives 128. The test is written as
// !(v > 0) so that NaN also ends as 0 and never reaches the cast.
inline uint32_t to8(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v + 0.5);
}

// Blending and interpolation work on this form because a transparent pixel then adds no colour of
// its own to the result.
struct Premul {
    double r, g, b, a; // 0..1, colour premultiplied
};

Premul toPremul(uint32_t c) {
    const double a = A(c) / 255.0;
    return {R(c) / 255.0 * a, G(c) / 255.0 * a, B(c) / 255.0 * a, a};
}

// Back to a plain ARGB word. An alpha that rounds to 0 gives 0 at once, which also keeps the
// divisions below away from zero. For example a = 0.5 and r = 0.25 give alpha 128 and red 128.
uint32_t fromPremul(const Premul& p) {
    const double a = std::clamp(p.a, 0.0, 1.0);
    const uint32_t a8 = to8(a * 255);
    if (a8 == 0) return 0;
    return pack(a8, to8(p.r / a * 255), to8(p.g / a * 255), to8(p.b / a * 255));
}

} // namespace

// Combines a source pixel with a destination pixel by the GPU's blend
// equations for the mode (see the renderer's applyBlend), on premultiplied
// values clamped as a framebuffer clamps them, so drawing into a bitmap
// gives the same pixels with or without GL. Modes the GPU draws as normal
// are normal here too.
uint32_t blendPixel(uint32_t srcArgb, uint32_t dstArgb, BlendMode mode) {
    const Premul s = toPremul(srcArgb), d = toPremul(dstArgb);
    // Runs one equation over colour and alpha alike, source value first, and clamps each result to
    // 0..1.
    auto each = [&](auto f) {
        auto c = [&](double x, double y) { return std::clamp(f(x, y), 0.0, 1.0); };
        return Premul{c(s.r, d.r), c(s.g, d.g), c(s.b, d.b), c(s.a, d.a)};
    };
    Premul o{};
    switch (mode) {
    case BlendMode::ADD: o = each([](double x, double y) { return x + y; }); break;
    // The second term lets the destination show through where the source is transparent. For the
    // alpha channel x is s.a, so the sum comes to y and the destination's alpha stays as it was.
    case BlendMode::MULTIPLY: o = each([&](double x, double y) { return x * y + y * (1 - s.a); }); break;
    case BlendMode::SCREEN: o = each([](double x, double y) { return x + y * (1 - x); }); break;
    case BlendMode::SUBTRACT: o = each([](double x, double y) { return y - x; }); break;
    case BlendMode::LIGHTEN: o = each([](double x, double y) { return std::max(x, y); }); break;
    case BlendMode::DARKEN: o = each([](double x, double y) { return std::min(x, y); }); break;
    // ERASE and ALPHA ignore the source's colour: its alpha alone scales the four destination
    // channels, ERASE by what the source leaves uncovered and ALPHA by what it covers.
    case BlendMode::ERASE: o = each([&](double, double y) { return y * (1 - s.a); }); break;
    case BlendMode::ALPHA: o = each([&](double, double y) { return y * s.a; }); break;
    case BlendMode::INVERT: o = each([](double x, double y) { return x * (1 - y) + y * (1 - x); }); break;
    default: return blendOver(srcArgb, dstArgb);
    }
    return fromPremul(o);
}

// Normal blending on colours that are not premultiplied. Each colour is weighted by its share of
// the coverage and divided by the total, which is above 0 because a source alpha of 0 has already
// returned. White at alpha 128 over opaque black: fs is 0.502, oa is 1, so each channel becomes
// 128 and alpha 255.
uint32_t blendOver(uint32_t src, uint32_t dst) {
    const uint32_t sa = A(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = A(dst);
    const double fs = sa / 255.0, fd = da / 255.0 * (1 - fs);
    const double oa = fs + fd;
    auto ch = [&](uint32_t s, uint32_t d) { return to8((s * fs + d * fd) / oa); };
    return pack(to8(oa * 255), ch(R(src), R(dst)), ch(G(src), G(dst)), ch(B(src), B(dst)));
}

namespace {
// Set on the main thread when a GL context opens; read by decodes on workers.
std::atomic<int> g_maxSide{65536};

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
} // namespace

int BitmapData::maxSide() { return g_maxSide.load(); }
// Held at 1 or more, so a limit of 0 or below cannot forbid every non-empty bitmap.
void BitmapData::setMaxSide(int side) { g_maxSide = std::max(1, side); }

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : BitmapData(Unfilled{}, width, height, transparent) {
    // The pixels of an opaque bitmap must carry alpha 255, so a fill colour given as plain RGB
    // works here too.
    if (!transparent_) fillColor |= 0xFF000000u;
    std::fill(pixels_.begin(), pixels_.end(), fillColor);
}

// Checks the size and makes room, but leaves the pixel values to the caller: the constructor above
// fills them, fromRGBA overwrites each one. Negative sides count as 0.
BitmapData::BitmapData(Unfilled, int width, int height, bool transparent)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    if (width_ > g_maxSide || height_ > g_maxSide)
        throw rt::Error("Cannot make a " + sizeText(width_, height_) + " bitmap: the largest side is " +
                        std::to_string(g_maxSide.load()) + " pixels.");
    // Multiplied as 64 bits: 65536 x 65536 would overflow an int and could slip under the limit.
    if (int64_t{width_} * height_ > kMaxPixels)
        throw rt::Error("Cannot make a " + sizeText(width_, height_) + " bitmap: the most pixels a bitmap holds is " +
                        std::to_string(kMaxPixels) + ".");
    pixels_.resize(static_cast<size_t>(width_) * height_);
}

// Decodes the embedded image and copies it to the top left corner. This bitmap keeps its size:
// what sticks out is cut off, and pixels the image does not reach stay as they were. False means
// the resource is absent or did not decode, and nothing was changed.
bool BitmapData::copyResourcePixels(const char* resourceName) {
    const EmbeddedResource* png = findResource(resourceName);
    if (!png) return false;
    rt::Ref<BitmapData> image = fromBytes(png->data(), png->size(), transparent());
    if (!image) return false;
    copyPixels(*image, image->rect(), Point(0, 0));
    return true;
}

BitmapData::~BitmapData() { releaseTexture(); }

// Gives back the single texture and the tiles, each with the context it belongs to. The record is
// reset afterwards so that dispose followed by the destructor does not release the same ids twice.
void BitmapData::releaseTexture() {
    if (texture.id) releaseGpuTexture(texture.context, texture.id);
    for (unsigned tile : texture.tiles) releaseGpuTexture(texture.context, tile);
    texture = Texture();
}

// The caller must supply width * height * 4 bytes, since no length is passed to check against.
// Without transparency the fourth byte of each pixel is ignored and alpha is 255.
rt::Ref<BitmapData> BitmapData::fromRGBA(int width, int height, const uint8_t* rgba, bool transparent) {
    auto bmp = rt::make<BitmapData>(Unfilled{}, width, height, transparent);
    uint32_t* p = bmp->pixels_.data();
    const size_t n = static_cast<size_t>(bmp->width_) * bmp->height_;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = rgba + i * 4;
        p[i] = pack(transparent ? s[3] : 255, s[0], s[1], s[2]);
    }
    return bmp;
}

namespace {

// Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Walks the PNG's chunks before stb sees them: stb reads past the end of a
// cut file as zeros and would hand back a picture with a blank tail. Gives
// the reason to refuse, or nothing when every chunk up to IEND is whole.
std::optional<std::string> checkPngChunks(const uint8_t* data, size_t size, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < sizeof kSignature || !std::equal(kSignature, kSignature + 8, data)) return "not a PNG image";
    size_t at = sizeof kSignature;
    bool header = false, pixels = false;
    // 12 bytes is the smallest chunk: length, type and checksum of 4 bytes each around an empty
    // body. "at" never passes "size", so the unsigned subtraction cannot wrap.
    while (size - at >= 12) {
        const uint32_t length = bigEndian32(data + at);
        const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
        // Compared with what is left instead of added to "at", so a huge length cannot overflow. A
        // chunk that runs past the end stops the walk and is reported below as data that ends
        // early.
        if (length > size - at - 12) break;
        const uint8_t* body = data + at + 8;
        if (!header) {
            if (type != "IHDR" || length != 13) return "the PNG does not start with its header";
            header = true;
            // A side above the int range is capped rather than turned negative, so the caller's
            // size check still sees it as too large.
            width = static_cast<int>(std::min<uint32_t>(bigEndian32(body), 0x7fffffff));
            height = static_cast<int>(std::min<uint32_t>(bigEndian32(body + 4), 0x7fffffff));
        } else if (type == "IDAT") {
            pixels = true;
        } else if (type == "IEND") {
            // What follows IEND is not looked at.
            return pixels ? std::nullopt : std::optional<std::string>("the PNG has no pixel data");
        }
        // After the 13-byte header chunk, for example, "at" moves from 8 to 33.
        at += size_t{length} + 12;
    }
    return header ? "the PNG's data ends early" : "the PNG does not start with its header";
}

} // namespace

namespace {

// Turns rows the decoder wrote as R, G, B, A bytes into the bitmap's ARGB
// words in place, and writes the premultiplied RGBA bytes the GPU takes
// beside them while the row is still in cache.
void finishRows(uint32_t* pixels, uint8_t* premultiplied, size_t count, bool transparent) {
    // (x * a + 127) / 255 for every x and a of 0..255, without the division.
    auto scaled = [](uint32_t x, uint32_t a) {
        // Adding the high part of t stands in for dividing by 255. With x = 200 and a = 128, t is
        // 25728, and (25728 + 100) >> 8 gives 100, the rounded value of 100.39.
        const uint32_t t = x * a + 128;
        return static_cast<uint8_t>((t + (t >> 8)) >> 8);
    };
    static_assert(std::endian::native == std::endian::little, "bytes are read as little-endian words");
    // OR-ed into the alpha read: 0 leaves it alone, 255 makes the pixel opaque whatever the file
    // says.
    const uint32_t opaque = transparent ? 0 : 255;
    for (size_t i = 0; i < count; ++i) {
        uint32_t rgba;
        std::memcpy(&rgba, pixels + i, 4); // R, G, B, A in memory order
        const uint32_t r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF;
        const uint32_t a = (rgba >> 24) | opaque;
        pixels[i] = pack(a, r, g, b);
        // Red goes in the lowest byte, so on a little-endian machine the word lands in memory as
        // R, G, B, A. This uses the forced alpha, so the colours of an opaque bitmap are not
        // dimmed by the file's alpha.
        const uint32_t gpu = uint32_t{scaled(r, a)} | uint32_t{scaled(g, a)} << 8 | uint32_t{scaled(b, a)} << 16 | a << 24;
        std::memcpy(premultiplied + i * 4, &gpu, 4);
    }
}

std::string spngReason(int code) {
    const char* text = spng_strerror(code);
    return text ? text : "not an image";
}

} // namespace

// Turns PNG bytes into pixel arrays without making a bitmap; fromDecoded does that afterwards.
// "result" is written only once everything has succeeded, so a failure leaves it as it was and
// puts the reason in "error" when one is given.
bool BitmapData::decode(const uint8_t* data, size_t size, bool transparent, Decoded& result, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (!data || size == 0) return fail("no data");
    if (size > 0x7fffffff) return fail("file too large");
    int w = 0, h = 0;
    if (std::optional<std::string> refused = checkPngChunks(data, size, w, h)) return fail(std::move(*refused));
    // Refused before decoding: the pixels would not fit in a bitmap anyway.
    if (w > g_maxSide || h > g_maxSide || int64_t{w} * h > kMaxPixels)
        return fail("image too large (" + sizeText(w, h) + ")");

    // A decoder made for untrusted input. Checksums are not held against a
    // file (images that always decoded keep decoding); every size is bounded.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32), &spng_ctx_free);
    if (!ctx) return fail("out of memory");
    spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
    // No side beyond 16384 is decoded, whatever texture size the GPU reports.
    const auto side = static_cast<uint32_t>(std::min(g_maxSide.load(), 16384));
    spng_set_image_limits(ctx.get(), side, side);
    // Ancillary chunks (text, colour profiles) are read but never used:
    // bound what they may take once inflated.
    spng_set_chunk_limits(ctx.get(), 0x7fffffff, size_t{16} << 20);
    if (int code = spng_set_png_buffer(ctx.get(), data, size)) return fail(spngReason(code));
    spng_ihdr ihdr{};
    if (int code = spng_get_ihdr(ctx.get(), &ihdr)) return fail(spngReason(code));
    // From here on the size is the decoder's own reading of the header. The buffers are sized by
    // it, so it goes through the same limits as the size found by the chunk walk.
    w = static_cast<int>(ihdr.width);
    h = static_cast<int>(ihdr.height);
    if (w > g_maxSide || h > g_maxSide || int64_t{w} * h > kMaxPixels)
        return fail("image too large (" + sizeText(w, h) + ")");

    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint32_t, DefaultInit<uint32_t>> pixels(n);
    std::vector<uint8_t, DefaultInit<uint8_t>> premultiplied(n * 4);
    // The decoder writes its bytes straight into the storage of the words; finishRows then
    // reorders them in place, so no second picture is needed.
    uint8_t* out = reinterpret_cast<uint8_t*>(pixels.data());
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
        // Row by row, each finished while it is in cache.
        if (int code = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
            return fail(spngReason(code));
        for (int y = 0; y < h; ++y) {
            const int code = spng_decode_row(ctx.get(), out + rowBytes * y, rowBytes);
            // SPNG_EOI comes along with the last row and is no error there. On an earlier row it
            // means rows are missing: in a picture 3 rows high it is accepted at y = 2 and refused
            // at y = 1.
            if (code != 0 && code != SPNG_EOI) return fail(spngReason(code));
            finishRows(pixels.data() + static_cast<size_t>(w) * y, premultiplied.data() + rowBytes * y,
                       static_cast<size_t>(w), transparent);
            if (code == SPNG_EOI && y != h - 1) return fail("the PNG's data ends early");
        }
    } else {
        // Interlaced rows arrive pass by pass: the whole picture first.
        if (int code = spng_decode_image(ctx.get(), out, n * 4, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
            return fail(spngReason(code));
        finishRows(pixels.data(), premultiplied.data(), n, transparent);
    }
    result.width = w;
    result.height = h;
    result.pixels = std::move(pixels);
    result.premultiplied = std::move(premultiplied);
    return true;
}

// Starts from an empty bitmap and moves the arrays in, so no pixel is copied. "transparent" must
// be the value decode was given: alpha is not forced again here.
rt::Ref<BitmapData> BitmapData::fromDecoded(Decoded&& decoded, bool transparent) {
    auto bmp = rt::make<BitmapData>(Unfilled{}, 0, 0, transparent);
    bmp->width_ = decoded.width;
    bmp->height_ = decoded.height;
    bmp->pixels_ = std::move(decoded.pixels);
    bmp->premultiplied_ = std::move(decoded.premultiplied);
    // Marks the GPU bytes as matching the present pixels. The next change raises version_ and so
    // makes them stale.
    bmp->premultipliedVersion_ = bmp->version_;
    return bmp;
}

rt::Ref<BitmapData> BitmapData::fromBytes(const uint8_t* data, size_t size, bool transparent, std::string* error) {
    Decoded decoded;
    if (!decode(data, size, transparent, decoded, error)) return nullptr;
    return fromDecoded(std::move(decoded), transparent);
}

// Hands the GPU bytes over once, and only while they still match the pixels. After a change to the
// pixels, or on a second call, the result is empty. Whatever was held is dropped either way, so
// stale bytes do not keep taking memory.
std::vector<uint8_t, BitmapData::DefaultInit<uint8_t>> BitmapData::takePremultiplied() const {
    std::vector<uint8_t, DefaultInit<uint8_t>> taken;
    if (premultipliedVersion_ == version_ && premultiplied_.size() == pixels_.size() * 4) taken.swap(premultiplied_);
    premultiplied_ = {};
    premultipliedVersion_ = 0;
    return taken;
}

rt::Ref<BitmapData> BitmapData::fromFile(const std::string& path, bool transparent, std::string* error) {
    // Decoded ahead (as transparent) while the screen before faded out.
    if (transparent) {
        if (rt::Ref<BitmapData> prepared = images::takePrepared(path)) return prepared;
    }
    // Collected locally so that the trace below can name the reason even when the caller passed no
    // "error".
    std::string reason;
    rt::Ref<BitmapData> bitmap;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot read the file";
    } else {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bitmap = fromBytes(bytes.data(), bytes.size(), transparent, &reason);
    }
    if (!bitmap) {
        // Mods name their images by path: say which one was refused.
        PX_TRACE("Could not decode image \"" + path + "\": " + reason);
        if (error) *error = reason;
    }
    return bitmap;
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

// Outside the bitmap this gives 0 even when the bitmap is opaque. copyPixels counts on it: where
// the alpha bitmap does not reach, the copied alpha becomes 0.
uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Changes the colour and keeps the alpha, so a fully transparent pixel stays invisible. Points
// outside are ignored and leave the version alone.
void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    ++version_;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
    ++version_;
}

namespace {
// Pixel coordinates from outside (scripts, mods) may be anything: NaN reads
// as 0 and the rest is kept within a range every int holds.
int pixelCoord(double v) {
    if (v != v) return 0;
    // The sum or difference of two values within this range is at most 2e9 in size, which an int
    // still holds; clipCopy adds and subtracts them freely.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Integer area of a rectangle clipped to w × h; false when empty. A
// rectangle with a coordinate or size that is not a finite number covers
// nothing (clamping it would cover the whole bitmap).
bool clipArea(const Rectangle& r, int w, int h, int& x0, int& y0, int& x1, int& y1) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return false;
    // Edges are cut toward zero, not rounded outward: x = 1.7 with width 2 runs from 1 up to but
    // not including 3.
    x0 = std::max(0, static_cast<int>(std::max(-1e9, r.x)));
    y0 = std::max(0, static_cast<int>(std::max(-1e9, r.y)));
    x1 = std::min(w, static_cast<int>(std::min(1e9, r.x + r.width)));
    y1 = std::min(h, static_cast<int>(std::min(1e9, r.y + r.height)));
    return x0 < x1 && y0 < y1;
}
} // namespace

// Replaces the pixels instead of blending, so filling with 0 clears a transparent bitmap.
void BitmapData::fillRect(const Rectangle& rect, uint32_t argb) {
    int x0, y0, x1, y1;
    if (!clipArea(rect, width_, height_, x0, y0, x1, y1)) return;
    if (!transparent_) argb |= 0xFF000000u;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        std::fill(row + x0, row + x1, argb);
    }
    ++version_;
}

// Fits a copy to both bitmaps, moving the two corners together so that pixels stay paired. With a
// source 10 wide, a target 8 wide, sourceRect x = -3, width 8 and destination x = 1: the source
// side gives sx = 0, dx = 4, w = 5, and the target then cuts w to 4. False means nothing is left
// to copy.
bool BitmapData::clipCopy(int srcW, int srcH, int dstW, int dstH, const Rectangle& sourceRect,
                          const Point& destPoint, int& sx, int& sy, int& dx, int& dy, int& w, int& h) {
    sx = pixelCoord(sourceRect.x);
    sy = pixelCoord(sourceRect.y);
    w = pixelCoord(sourceRect.width);
    h = pixelCoord(sourceRect.height);
    dx = pixelCoord(destPoint.x);
    dy = pixelCoord(destPoint.y);
    // Source side.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, srcW - sx);
    h = std::min(h, srcH - sy);
    // Destination side.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    // The source corner moves by as much as the size shrinks, so the far edge stays put and the
    // source limit set above still holds.
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, dstW - dx);
    h = std::min(h, dstH - dy);
    return w > 0 && h > 0;
}

// Without mergeAlpha the source pixels replace those below, alpha included; with it they are
// blended over them. An alpha bitmap scales the source's alpha first in both cases.
void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point* alphaPoint, bool mergeAlpha) {
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source.width_, source.height_, width_, height_, sourceRect, destPoint, sx, sy, dx, dy, w, h))
        return;
    // Kept because sx and sy go back to 0 when working from a copy, while the alpha lookup needs
    // the place in the real source.
    const int osx = sx, osy = sy;
    // Copying a bitmap onto itself with overlap: work from a copy.
    std::vector<uint32_t> tmp;
    const uint32_t* src = source.pixels_.data();
    int srcStride = source.width_;
    // Only the clipped area is copied, so its rows are w long and it starts at 0, 0.
    if (&source == this) {
        tmp.resize(static_cast<size_t>(w) * h);
        for (int j = 0; j < h; ++j)
            std::copy_n(src + static_cast<size_t>(sy + j) * srcStride + sx, w, tmp.data() + static_cast<size_t>(j) * w);
        src = tmp.data();
        srcStride = w;
        sx = sy = 0;
    }
    // The corner as asked for, before clipping. If sourceRect.x is 10, clipping moved sx to 12 and
    // the alpha point is at 0, the first pixel reads alpha column 0 + 12 - 10 = 2.
    const int rx = pixelCoord(sourceRect.x), ry = pixelCoord(sourceRect.y);
    const int apx = alphaPoint ? pixelCoord(alphaPoint->x) : 0;
    const int apy = alphaPoint ? pixelCoord(alphaPoint->y) : 0;
    for (int j = 0; j < h; ++j) {
        const uint32_t* s = src + static_cast<size_t>(sy + j) * srcStride + sx;
        uint32_t* d = pixels_.data() + static_cast<size_t>(dy + j) * width_ + dx;
        for (int i = 0; i < w; ++i) {
            uint32_t c = s[i];
            if (!source.transparent_) c |= 0xFF000000u;
            if (alphaBitmap) {
                // The alpha bitmap is read at alphaPoint plus the pixel's
                // offset from sourceRect's corner.
                const int ax = apx + osx + i - rx;
                const int ay = apy + osy + j - ry;
                const uint32_t am = alphaBitmap->getPixel32(ax, ay) >> 24;
                // Alpha times mask over 255, rounded: 255 with a mask of 128 gives 128. An opaque
                // alpha bitmap has a mask of 255 inside its bounds and changes nothing there.
                c = (c & 0xFFFFFF) | (((A(c) * am + 127) / 255) << 24);
            }
            if (mergeAlpha) c = blendOver(c, d[i]);
            if (!transparent_) c |= 0xFF000000u;
            d[i] = c;
        }
    }
    ++version_;
}

bool BitmapData::drawnPixels(const Rectangle& drawArea, const Rectangle* clipRect, int& x0, int& y0, int& x1,
                             int& y1) const {
    Rectangle area = drawArea.intersection(rect());
    if (clipRect) area = area.intersection(*clipRect);
    // A matrix or clip with NaN in it covers nothing.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || area.isEmpty())
        return false;
    // Rounded outward, so pixels the area only partly covers are included: 1.2 to 3.5 gives
    // columns 1 to 3. draw then decides by each pixel's centre.
    x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    x1 = std::min(width_, static_cast<int>(std::ceil(area.right())));
    y1 = std::min(height_, static_cast<int>(std::ceil(area.bottom())));
    return x1 > x0 && y1 > y0;
}

// Walks the destination pixels and maps each centre back into the source, so an enlarged picture
// has no holes.
void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* ct,
                      BlendMode blend, const Rectangle* clipRect, bool smoothing) {
    if (source.width_ <= 0 || source.height_ <= 0 || width_ <= 0 || height_ <= 0) return;
    const Matrix m = matrix ? *matrix : Matrix();
    const Matrix inv = m.inverted();
    // A matrix that flattens the picture to a line or point has no inverse and draws nothing.
    if (m.a * m.d - m.b * m.c == 0) return;
    int x0, y0, x1, y1;
    if (!drawnPixels(m.transformRect(source.rect()), clipRect, x0, y0, x1, y1)) return;
    const bool useCt = ct && !ct->isIdentity();
    // Reading and writing one bitmap: sample from a copy.
    std::vector<uint32_t, DefaultInit<uint32_t>> copy;
    const uint32_t* sp = source.pixels_.data();
    if (&source == this) {
        copy = pixels_;
        sp = copy.data();
    }
    const int sw = source.width_, sh = source.height_;
    // Places past the edge repeat the edge pixel. Smoothing needs this, since it also reads the
    // neighbours of border pixels.
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        uint32_t c = sp[static_cast<size_t>(y) * sw + x];
        return source.transparent_ ? c : (c | 0xFF000000u);
    };
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            if (clipRect && !clipRect->contains(px + 0.5, py + 0.5)) continue;
            // With a scale of 2, px = 3 has its centre at 3.5 and lands at 1.75 in the source, so
            // without smoothing it shows source column 1.
            const Point s = inv.transformPoint({px + 0.5, py + 0.5});
            if (s.x < 0 || s.y < 0 || s.x >= sw || s.y >= sh) continue;
            uint32_t c;
            if (!smoothing) {
                c = texel(static_cast<int>(s.x), static_cast<int>(s.y));
            } else {
                // Source pixels have their centres at half positions, so half a pixel is taken off
                // before finding the neighbours. From 1.75 this gives 1.25: column 1 counts for 75
                // % and column 2 for 25 %.
                const double fx = s.x - 0.5, fy = s.y - 0.5;
                const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                const double tx = fx - ix, ty = fy - iy;
                // Mixed premultiplied, so the hidden colour of transparent neighbours does not
                // leave a fringe along soft edges.
                const Premul p00 = toPremul(texel(ix, iy)), p10 = toPremul(texel(ix + 1, iy));
                const Premul p01 = toPremul(texel(ix, iy + 1)), p11 = toPremul(texel(ix + 1, iy + 1));
                auto lerp2 = [&](double a, double b, double c2, double d2) {
                    return (a * (1 - tx) + b * tx) * (1 - ty) + (c2 * (1 - tx) + d2 * tx) * ty;
                };
                c = fromPremul({lerp2(p00.r, p10.r, p01.r, p11.r), lerp2(p00.g, p10.g, p01.g, p11.g),
                                lerp2(p00.b, p10.b, p01.b, p11.b), lerp2(p00.a, p10.a, p01.a, p11.a)});
            }
            if (useCt) c = ct->apply(c);
            uint32_t& d = pixels_[static_cast<size_t>(py) * width_ + px];
            uint32_t o = blendPixel(c, d, blend);
            if (!transparent_) o |= 0xFF000000u;
            d = o;
        }
    }
    ++version_;
}

namespace {
const Graphics* graphicsOf(const DisplayObject& o) {
    if (auto* s = dynamic_cast<const Sprite*>(&o)) return &s->graphics();
    if (auto* s = dynamic_cast<const Shape*>(&o)) return &s->graphics();
    return nullptr;
}

// Looks through the whole tree, because it is drawn by one path or the other as a whole: a single
// vector shape deep inside sends everything to the CPU.
bool treeHasVectorContent(const DisplayObject& o) {
    if (const Graphics* g = graphicsOf(o); g && g->hasVectorContent()) return true;
    if (auto* kids = o.childList())
        for (auto& c : *kids)
            if (c && treeHasVectorContent(*c)) return true;
    return false;
}

// The CPU path: bitmaps and vector graphics (not shader or bitmap fills).
void drawTreeOnCpu(BitmapData& target, const DisplayObject& o, const Matrix& world, ColorTransform ct,
                   BlendMode blend, const Rectangle* clip, bool smoothing) {
    // An invisible object hides its children as well.
    if (!o.visible()) return;
    if (auto* b = dynamic_cast<const Bitmap*>(&o)) {
        // A Bitmap that shows the target itself is left out. Smoothing asked for by the caller or
        // by the Bitmap is enough.
        if (b->bitmapData() && b->bitmapData().get() != &target)
            target.draw(*b->bitmapData(), &world, &ct, blend, clip, smoothing || b->smoothing);
    }
    if (const Graphics* g = graphicsOf(o); g && !g->empty()) rasterizeGraphics(*g, target, world, &ct, blend, clip);
    // Children come after the object's own content and in list order, so later ones lie on top.
    if (auto* kids = o.childList()) {
        for (auto& c : *kids) {
            if (!c) continue;
            Matrix m = c->matrix();
            // The child's own matrix applies first, then that of its parents.
            m.concat(world);
            ColorTransform cct = c->colorTransform();
            // The child's alpha is folded into its colour transform, so it travels down to its own
            // children through the recursion.
            cct.alphaMultiplier *= c->alpha();
            cct.concat(ct);
            // A child's own blend mode wins over the inherited one; NORMAL counts as having none.
            drawTreeOnCpu(target, *c, m, cct, c->blendMode() != BlendMode::NORMAL ? c->blendMode() : blend, clip,
                          smoothing);
        }
    }
}
} // namespace

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix, const ColorTransform* ct,
                      BlendMode blend, const Rectangle* clipRect, bool smoothing) {
    if (width_ <= 0 || height_ <= 0) return;
    const Matrix m = matrix ? *matrix : Matrix();
    // Vector shapes are drawn on the CPU only (see Graphics.h).
    Renderer* r = Renderer::current();
    if (r && !treeHasVectorContent(source)) {
        r->renderToBitmap(source, *this, m, ct, blend, clipRect, smoothing);
        return;
    }
    // On this path the source's own matrix, alpha and blend mode are not used, only what the
    // caller passes; those of its descendants are.
    drawTreeOnCpu(*this, source, m, ct ? *ct : ColorTransform(), blend, clipRect, smoothing);
}

// Takes the CPU path even while a renderer is current.
void BitmapData::drawOnCpu(const DisplayObject& source, const Matrix* matrix, const ColorTransform* ct,
                           BlendMode blend, const Rectangle* clipRect, bool smoothing) {
    if (width_ <= 0 || height_ <= 0) return;
    drawTreeOnCpu(*this, source, matrix ? *matrix : Matrix(), ct ? *ct : ColorTransform(), blend, clipRect,
                  smoothing);
}

// An independent copy of the pixels. The texture and the premultiplied bytes stay with the
// original.
rt::Ref<BitmapData> BitmapData::clone() const {
    auto b = rt::make<BitmapData>(0, 0, transparent_, 0);
    b->width_ = width_;
    b->height_ = height_;
    b->pixels_ = pixels_;
    b->disposed_ = disposed_;
    return b;
}

void BitmapData::dispose() {
    releaseTexture();
    pixels_.clear();
    // clear alone keeps the memory reserved; this asks for it to be given back.
    pixels_.shrink_to_fit();
    premultiplied_ = {};
    // With a size of 0 the bounds checks turn later reads into 0 and later writes into nothing, so
    // no access reaches the emptied pixels.
    width_ = height_ = 0;
    disposed_ = true;
    ++version_;
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& transform) {
    int x0, y0, x1, y1;
    if (!clipArea(r, width_, height_, x0, y0, x1, y1)) return;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
            uint32_t c = transform.apply(row[x]);
            row[x] = transparent_ ? c : (c | 0xFF000000u);
        }
    }
    ++version_;
}

namespace {
// Takes exactly one channel; a combination of flags gives -1, and copyChannel then does nothing.
int channelShift(uint32_t channel) {
    switch (channel) {
    case RED: return 16;
    case GREEN: return 8;
    case BLUE: return 0;
    case ALPHA: return 24;
    default: return -1;
    }
}
} // namespace

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             uint32_t sourceChannel, uint32_t destChannel) {
    const int ss = channelShift(sourceChannel), ds = channelShift(destChannel);
    if (ss < 0 || ds < 0) return;
    // Writing the alpha of an opaque bitmap would break its rule of alpha 255, so the call has no
    // effect.
    if (ds == 24 && !transparent_) return;
    int sx, sy, dx, dy, w, h;
    if (!clipCopy(source.width_, source.height_, width_, height_, sourceRect, destPoint, sx, sy, dx, dy, w, h))
        return;
    std::vector<uint32_t, DefaultInit<uint32_t>> copy;
    const uint32_t* src = source.pixels_.data();
    if (&source == this) {
        // Copied whole, unlike in copyPixels, so the loop can use the source's width and offsets
        // unchanged.
        copy = pixels_;
        src = copy.data();
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            uint32_t s = src[static_cast<size_t>(sy + j) * source.width_ + sx + i];
            if (!source.transparent_) s |= 0xFF000000u;
            const uint32_t v = (s >> ss) & 0xFF;
            uint32_t& d = pixels_[static_cast<size_t>(dy + j) * width_ + dx + i];
            // Clears the one target byte and puts the value there. 0x80 into the alpha of
            // 0xFF112233 gives 0x80112233.
            d = (d & ~(0xFFu << ds)) | (v << ds);
        }
    }
    ++version_;
}

// Four bytes for each pixel in the order A, R, G, B, row by row. Only the part inside the bitmap
// is returned, so the result can be shorter than the rectangle suggests, and is empty when nothing
// overlaps.
std::vector<uint8_t> BitmapData::getPixels(const Rectangle& r) const {
    std::vector<uint8_t> out;
    int x0, y0, x1, y1;
    if (!clipArea(r, width_, height_, x0, y0, x1, y1)) return out;
    out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = pixels_[static_cast<size_t>(y) * width_ + x];
            out.push_back(static_cast<uint8_t>(A(c)));
            out.push_back(static_cast<uint8_t>(R(c)));
            out.push_back(static_cast<uint8_t>(G(c)));
            out.push_back(static_cast<uint8_t>(B(c)));
        }
    }
    return out;
}

// Reads the layout getPixels writes. The bytes are matched to the clipped area: none are skipped
// for parts of the rectangle that lie outside the bitmap.
void BitmapData::setPixels(const Rectangle& r, const uint8_t* bytes, size_t length) {
    int x0, y0, x1, y1;
    if (!bytes || !clipArea(r, width_, height_, x0, y0, x1, y1)) return;
    size_t at = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Input that runs short ends the write but keeps what was already set, so the version
            // rises here too. With 10 bytes, two pixels are written and the last 2 bytes are
            // ignored.
            if (at + 4 > length) {
                ++version_;
                return;
            }
            uint32_t c = pack(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
            at += 4;
            pixels_[static_cast<size_t>(y) * width_ + x] = transparent_ ? c : (c | 0xFF000000u);
        }
    }
    ++version_;
}

} // namespace platform
