#pragma once
// A bitmap whose CPU pixels are the source of truth: unpremultiplied ARGB,
// one uint32 per pixel, rows top to bottom. The renderer keeps a GPU copy
// (premultiplied) and uploads it again whenever version() moved on.
//
// Pixel reads outside the bitmap give 0 and writes there are ignored. A
// bitmap that is not transparent keeps every alpha at 0xFF. After
// dispose() the bitmap is 0 × 0 and every operation is a harmless no-op.
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// Channel flags of copyChannel.
enum BitmapDataChannel : uint32_t { RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8 };

class BitmapData : public rt::Object {
public:
    // Sizes below 0 count as 0. A size beyond the limits below throws
    // rt::Error (it may not even fit in memory). A side beyond the GPU's
    // largest texture is fine: the renderer draws such a bitmap in tiles.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;

    // Copies the picture of a PNG resource embedded in the executable into
    // this bitmap at (0, 0); false when there is no such resource or it does
    // not decode (the bitmap is left as it was).
    bool copyResourcePixels(const char* resourceName);

    // The largest width or height: 65536 unless lowered (tests and fuzz
    // targets lower it); decoded images stop at 16384 whatever it is.
    static int maxSide();
    static void setMaxSide(int side);
    // The largest number of pixels (256 MB of pixel data).
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

    // Decodes PNG, the only format read; null when the data is not a whole
    // PNG (or is too large), with the reason in *error when given. fromFile
    // also traces the refusal with the file's path.
    static rt::Ref<BitmapData> fromBytes(const uint8_t* data, size_t size, bool transparent = true,
                                         std::string* error = nullptr);
    static rt::Ref<BitmapData> fromFile(const std::string& path, bool transparent = true,
                                        std::string* error = nullptr);
    // From unpremultiplied RGBA bytes, rows top to bottom.
    static rt::Ref<BitmapData> fromRGBA(int width, int height, const uint8_t* rgba,
                                        bool transparent = true);

    // Leaves new elements uninitialised: pixel stores that are written in
    // full right after they are made skip a pass of zeroing.
    template <class T>
    struct DefaultInit : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = DefaultInit<U>;
        };
        DefaultInit() = default;
        template <class U>
        DefaultInit(const DefaultInit<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    // A PNG decoded into the bitmap's layout as plain data: made by decode
    // on any thread (it touches no shared object), turned into a bitmap by
    // fromDecoded on the main thread without copying the pixels.
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint32_t, DefaultInit<uint32_t>> pixels;
        std::vector<uint8_t, DefaultInit<uint8_t>> premultiplied;
    };
    // What fromBytes decodes; false with the reason in *error when given.
    static bool decode(const uint8_t* data, size_t size, bool transparent, Decoded& out,
                       std::string* error = nullptr);
    static rt::Ref<BitmapData> fromDecoded(Decoded&& decoded, bool transparent = true);

    // A decoded image comes with its pixels already premultiplied as the
    // GPU holds them (RGBA bytes, made while decoding, off the drawing
    // thread when decoding is). The renderer takes them for the first
    // upload; empty when the pixels changed since, or taken already.
    std::vector<uint8_t, DefaultInit<uint8_t>> takePremultiplied() const;
    bool hasPremultiplied() const { return !premultiplied_.empty() && premultipliedVersion_ == version_; }
    // Those bytes left in place (for an upload in parts), null when there
    // are none for the current pixels.
    const uint8_t* premultipliedBytes() const {
        return premultipliedVersion_ == version_ && premultiplied_.size() == pixels_.size() * 4 && !premultiplied_.empty()
                   ? premultiplied_.data()
                   : nullptr;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    bool disposed() const { return disposed_; }
    Rectangle rect() const { return Rectangle(0, 0, width_, height_); }

    // 0xRRGGBB.
    uint32_t getPixel(int x, int y) const;
    // 0xAARRGGBB, unpremultiplied.
    uint32_t getPixel32(int x, int y) const;
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);
    void setPixel32(int x, int y, uint32_t argb);

    // Replaces the pixels of the area (clipped), no blending.
    void fillRect(const Rectangle& rect, uint32_t argb);

    // Copies sourceRect of source to destPoint. With mergeAlpha the source
    // is blended over the destination; without it, pixels are replaced.
    // alphaBitmap (at alphaPoint, relative to sourceRect's top-left)
    // multiplies the source alpha.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);

    // Draws source through matrix (source pixels to these pixels) with a
    // colour transform, blend mode and clip (in these pixels), sampling
    // nearest or, with smoothing, bilinear.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    // Draws a display object and its children as the stage would, with
    // matrix as its world transform. Needs a current Renderer (GL); without
    // one it draws Bitmap objects (and their containers) on the CPU and
    // skips other content.
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false);

    // The same on the CPU whether or not a renderer is current: pixels that
    // do not depend on the GPU, for pictures baked once and kept (bitmaps,
    // vector graphics and their containers; other content is skipped).
    void drawOnCpu(const DisplayObject& source, const Matrix* matrix = nullptr,
                   const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::NORMAL,
                   const Rectangle* clipRect = nullptr, bool smoothing = false);

    // The whole pixels a draw covering `area` (these pixels) may touch, cut
    // to this bitmap and the clip; false when none (or the numbers are not
    // finite).
    bool drawnPixels(const Rectangle& area, const Rectangle* clipRect, int& x0, int& y0, int& x1, int& y1) const;

    rt::Ref<BitmapData> clone() const;
    void dispose();

    void colorTransform(const Rectangle& rect, const ColorTransform& transform);
    // Copies one channel of source into one channel of this bitmap.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     uint32_t sourceChannel, uint32_t destChannel);

    // The area as bytes, 4 per pixel (A, R, G, B), rows top to bottom.
    std::vector<uint8_t> getPixels(const Rectangle& rect) const;
    // Writes bytes in the same layout; stops when the bytes run out.
    void setPixels(const Rectangle& rect, const uint8_t* bytes, size_t length);

    void lock() {}
    void unlock() {}

    // Raw access. Writing through mutablePixels() must be followed by
    // markChanged() so the GPU copy is refreshed.
    const uint32_t* pixels() const { return pixels_.data(); }
    uint32_t* mutablePixels() { return pixels_.data(); }
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }

    // The GPU mirror, managed by the renderer.
    struct Texture {
        unsigned id = 0;
        uint64_t version = 0;
        uint64_t context = 0;
        int width = 0, height = 0;
        bool smooth = false;
        bool repeat = false;
        // Too large for the context or refused by it: not drawn, not tried
        // again.
        bool failed = false;
        // A bitmap beyond the largest texture: square tiles of tileSide
        // pixels, row by row, each uploaded when first drawn after a change.
        int tileSide = 0;
        std::vector<unsigned> tiles;
        std::vector<uint64_t> tileVersions;
        // The trace that such a bitmap cannot be drawn as one texture.
        bool tooLargeTraced = false;
        // An upload made ahead in parts: the rows of pixels of aheadVersion
        // sent so far. The texture counts as current only once all are in.
        int aheadRows = 0;
        uint64_t aheadVersion = 0;
    };
    mutable Texture texture;

    // A bitmap of the given size (checked as above) whose pixels are left
    // unset: for callers that write every one of them.
    struct Unfilled {};
    BitmapData(Unfilled, int width, int height, bool transparent);

private:
    // Clips a source rectangle and destination point to both bitmaps; false
    // when nothing is left.
    static bool clipCopy(int srcW, int srcH, int dstW, int dstH, const Rectangle& sourceRect,
                         const Point& destPoint, int& sx, int& sy, int& dx, int& dy, int& w, int& h);
    void releaseTexture();

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    bool disposed_ = false;
    uint64_t version_ = 1;
    std::vector<uint32_t, DefaultInit<uint32_t>> pixels_;
    // Taken by the renderer, which holds bitmaps as const.
    mutable std::vector<uint8_t, DefaultInit<uint8_t>> premultiplied_;
    mutable uint64_t premultipliedVersion_ = 0;
};

// Source-over of two unpremultiplied ARGB colours (the normal blend),
// rounded to the nearest value.
uint32_t blendOver(uint32_t src, uint32_t dst);
// Any blend mode, by the GPU's equations (NORMAL is blendOver).
uint32_t blendPixel(uint32_t srcArgb, uint32_t dstArgb, BlendMode mode);

} // namespace platform
