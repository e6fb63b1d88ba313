#pragma once
// One picture inside a graphic: the rectangle of the graphic's bitmap that
// holds it (frame), and what is needed to show it as the untrimmed image it
// was cut from: the untrimmed size (sourceSize), where the trimmed pixels
// sit inside it (offset), a stored quarter turn (angle) and mirrorings.
//
// Coordinates: the frame's own space, the source area, is (0, 0,
// sourceSize.x, sourceSize.y). `frame` keeps the sides as stored: a turned
// frame's width is the source picture's height. angle -90 means the stored
// picture is the source turned a quarter turn clockwise, 90 counter-clockwise.
//
// The cached matrices (blitMatrix, tileMatrix) are only as current as the
// last cacheFrameMatrix(): call it again after changing frame, offset or
// angle. The scratch objects make painting and sub-frames non-reentrant per
// frame.
//
// parent is a weak back-pointer: the graphic owns its collections, which own
// their frames, so a strong one would keep every graphic alive forever. A
// frame of a freed or destroyed graphic paints nothing; draw code must check
// that parent() still has a bitmap (PxGraphic::get_isLoaded).
//
// name: absent for an unnamed frame; "" is a name like any other.
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxPointField.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
class BitmapData;
}
class PxGraphic;

// The frame types: REGULAR has pixels, EMPTY has only a size.
class PxFrameKind : public rt::Object {
    PX_CLASS(PxFrameKind, rt::Object)
public:
    static constexpr int32_t REGULAR = 0;
    static constexpr int32_t EMPTY = 2;

private:
    PxFrameKind() = default;
};

class PxFrame;

// What a sprite's draw needs of the frame it shows, in one block: following
// the frame to its matrix list and its rectangle would be a chain of
// dependent memory reads for every sprite drawn. A sprite keeps the block
// of its own frame copy; one showing a shared copy points at the copy's.
struct PxFrameDrawn {
    PxGraphic* graphic = nullptr;
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    double rect[4] = {0, 0, 0, 0};
    bool flipX = false;
    bool flipY = false;
    bool empty = false;
    // Whether the frame had a rectangle and a tile matrix to keep; the
    // other fields mean nothing without.
    bool kept = false;

    // This block as `frame` is now.
    void keep(const PxFrame& frame);
};

class PxFrame : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxFrame, rt::Object)
public:
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using FrameRef = rt::Ref<PxFrame>;
    using MatrixArg = const rt::Ref<PxMatrix>&;
    using PointArg = const rt::Ref<PxPoint>&;
    using RectArg = const rt::Ref<PxRect>&;

    explicit PxFrame(PxGraphic* parent = nullptr, int32_t angle = 0, bool flipX = false, bool flipY = false);
    explicit PxFrame(rt::EmptyInit e) : rt::Object(e) {}
    ~PxFrame() override;

    // What a copy refills comes first, packed, so a sprite's frame change
    // touches as few lines of its copy as it can; the scratch values last.
    rt::Ref<PxMatrix> matrix;

    std::optional<std::string> name;
    rt::Ref<PxRect> frame;
    // frame normalised by the graphic's size: x, y the left-top corner and
    // width, height the RIGHT-BOTTOM corner (not sizes).
    rt::Ref<PxRect> uv;
    int32_t angle = 0;
    bool flipX = false;
    bool flipY = false;
    // Point fields: their point objects are made when first asked for (a
    // sprite's frame copy is made and refilled without them).
    PxPointField sourceSize;
    PxPointField offset;
    int32_t type = PxFrameKind::REGULAR;
    // a, b, c, d, tx, ty. tileMatrix is only kept in tile rendering.
    std::vector<double> tileMatrix;
    std::vector<double> blitMatrix;

private:
    // Held as the plain object, so the inline copy test can compare it
    // where the graphic's class is not known (get_parent casts).
    rt::Weak<rt::Object> parent_;

public:
    // Scratch objects of the painting operations.
    platform::Point point1, point2;
    // Scratch rectangle; also the result of getDrawFrameRect.
    platform::Rectangle rect;

    PxGraphic* get_parent() const;
    PxGraphic* set_parent(PxGraphic* value);
    // Recomputes uv from the parent's size at this moment.
    PxRect* set_frame(RectArg value);

    void cacheFrameMatrix();
    // The drawing matrix of one draw: the cached tile matrix, turned and
    // mirrored only when rotation is asked or a mirroring differs from the
    // frame's own.
    PxMatrix* prepareMatrix(MatrixArg matrix, int32_t rotation = 0, bool flipX = false, bool flipY = false);
    PxMatrix* prepareBlitMatrix(MatrixArg matrix, bool blit = true);
    PxMatrix* fillBlitMatrix(MatrixArg matrix);
    PxMatrix* prepareTransformedBlitMatrix(MatrixArg matrix, int32_t rotation = 0, bool flipX = false,
                                           bool flipY = false);
    PxMatrix* rotateAndFlip(MatrixArg matrix, int32_t rotation = 0, bool flipX = false, bool flipY = false);
    // Bounds of frame's two corners mapped by matrix, written to `rect`.
    platform::Rectangle& getDrawFrameRect(const platform::Matrix& matrix);

    BitmapRef checkInputBitmap(BitmapRef bitmap = nullptr, const platform::Point* point = nullptr,
                               int32_t rotation = 0, bool mergeAlpha = false, bool disposeIfNotEqual = false);
    // The frame drawn at its offset into bitmap (a new one of the source
    // size when null), at point.
    BitmapRef paint(BitmapRef bitmap = nullptr, const platform::Point* point = nullptr, bool mergeAlpha = false,
                    bool disposeIfNotEqual = false);
    BitmapRef paintRotatedAndFlipped(BitmapRef bitmap = nullptr, const platform::Point* point = nullptr,
                                     int32_t rotation = 0, bool flipX = false, bool flipY = false,
                                     bool mergeAlpha = false, bool disposeIfNotEqual = false);

    // The part rect (source-area coordinates) of this frame, as a new
    // frame or refilling target.
    FrameRef subFrameTo(RectArg rect, const FrameRef& target = nullptr);
    // This frame with only the pixels inside rect, same source size and name.
    FrameRef clipTo(RectArg rect, const FrameRef& target = nullptr);
    // This frame inset by border on every side.
    FrameRef setBorderTo(PointArg border, const FrameRef& target = nullptr);
    FrameRef copyTo(const FrameRef& target = nullptr);
    // A copy of this frame as it is now, one for every sprite showing it:
    // made again only when this frame has changed since (the sprites
    // holding the older copy keep it as it was). Holders must not change it.
    // Inline, as is the test: every frame change of an animated sprite asks.
    [[gnu::always_inline]] const FrameRef& sharedCopy() {
        if (!sharedCopy_ || !copiedInto(*sharedCopy_)) remakeSharedCopy();
        return sharedCopy_;
    }
    // For a shared copy, its draw block as it was made (holders do not
    // change the copy); null for any other frame.
    const PxFrameDrawn* sharedDrawn() const noexcept { return sharedDrawn_.kept ? &sharedDrawn_ : nullptr; }

    void destroy() override;
    std::string toString() const override;

    // Orders frames by the number inside their names (between prefixLength
    // and length - postfixLength); stable.
    static void sort(std::vector<FrameRef>& frames, int32_t prefixLength, int32_t postfixLength);
    static int32_t sortByName(const PxFrame* frame1, const PxFrame* frame2, int32_t prefixLength,
                              int32_t postfixLength);
    // sort for frames named prefix + number + postfix, where the postfix is
    // whatever follows the first '.' after the prefix in the first name.
    static void sortByPrefix(std::vector<FrameRef>& frames, const std::string& prefix);

private:
    void resetTarget(PxFrame& target) const;
    // A new frame of this graphic and angle, or given, refilled.
    FrameRef targetFor(const FrameRef& given) const;
    // The part of the stored picture inside area moved by (-shiftX, -shiftY),
    // into target (EMPTY when nothing is left), offset by (offsetX, offsetY).
    void cutInto(PxFrame& target, RectArg area, double shiftX, double shiftY, double offsetX, double offsetY);
    // Steps shared by subFrameTo and clipTo: r (source orientation, relative
    // to the stored corner) back to stored orientation, placed in the graphic.
    void storeSubRect(PxFrame& target, const rt::Ref<PxRect>& r);
    // subFrameTo or clipTo with this frame as the target.
    FrameRef intoItself(RectArg area, FrameRef (PxFrame::*cut)(RectArg, const FrameRef&));
    // Whether copy still shows what a copy of this frame would.
    bool copiedInto(const PxFrame& copy) const;
    void remakeSharedCopy();

    FrameRef sharedCopy_;
    // Filled once, when this frame is made another's shared copy.
    PxFrameDrawn sharedDrawn_;
};

namespace pxframe {
// Whether a == c and b == d, NaN never equal: one comparison of the two
// pairs where it can.
[[gnu::always_inline]] inline bool samePair(double a, double b, double c, double d) {
#if defined(__x86_64__) && defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmpneq_pd(_mm_set_pd(b, a), _mm_set_pd(d, c))) == 0;
#else
    return a == c && b == d;
#endif
}

// The same for two pairs each: (a, b, c, d) == (e, f, g, h).
[[gnu::always_inline]] inline bool sameQuad(double a, double b, double c, double d, double e, double f, double g,
                                            double h) {
#if defined(__x86_64__) && defined(__SSE2__)
    const __m128d differ =
        _mm_or_pd(_mm_cmpneq_pd(_mm_set_pd(b, a), _mm_set_pd(f, e)), _mm_cmpneq_pd(_mm_set_pd(d, c), _mm_set_pd(h, g)));
    return _mm_movemask_pd(differ) == 0;
#else
    return a == e && b == f && c == g && d == h;
#endif
}

// Whether two point fields hold points with the same coordinates (or
// neither holds one). Points living in their fields are read in place.
[[gnu::always_inline]] inline bool samePoint(const PxPointField& a, const PxPointField& b) {
    if (a.inPlace() && b.inPlace()) return samePair(a.x(), a.y(), b.x(), b.y());
    if (!a || !b) return !a && !b;
    return a.x() == b.x() && a.y() == b.y();
}
} // namespace pxframe

[[gnu::always_inline]] inline bool PxFrame::copiedInto(const PxFrame& copy) const {
    // Nearly always equal, so every test runs: the plain fields are put
    // together and tested at once, then the rectangle and points, which
    // are read in place, and the graphic and the name last.
    const bool plainSame = ((copy.angle ^ angle) | (copy.type ^ type) | (int32_t(copy.flipX) ^ int32_t(flipX)) |
                            (int32_t(copy.flipY) ^ int32_t(flipY))) == 0;
    if (!plainSame) return false;
    const PxRect *a = frame.get(), *b = copy.frame.get();
    if (!a || !b) {
        if (a || b) return false;
    } else if (!pxframe::sameQuad(a->x, a->y, a->width, a->height, b->x, b->y, b->width, b->height) || b->_inPool) {
        return false;
    }
    // Both points of both frames in place (as a copy's always are): their
    // four coordinates at once.
    if (copy.sourceSize.inPlace() & sourceSize.inPlace() & copy.offset.inPlace() & offset.inPlace()) {
        if (!copy.sourceSize.inPlace() || !sourceSize.inPlace() || !copy.offset.inPlace() || !offset.inPlace())
            __builtin_unreachable();
        if (!pxframe::sameQuad(copy.sourceSize.x(), copy.sourceSize.y(), copy.offset.x(), copy.offset.y(),
                               sourceSize.x(), sourceSize.y(), offset.x(), offset.y()))
            return false;
    } else if (!pxframe::samePoint(copy.sourceSize, sourceSize) || !pxframe::samePoint(copy.offset, offset)) {
        return false;
    }
    // Handles taken from the same graphic read the same without following
    // either.
    if ((!copy.parent_.sameControl(parent_) && copy.parent_.get() != parent_.get()) ||
        copy.name.has_value() != name.has_value())
        return false;
    return !name || *copy.name == *name;
}
