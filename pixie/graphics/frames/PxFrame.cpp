#include "pixie/graphics/frames/PxFrame.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Text.h"

#include <algorithm>
#include <climits>

namespace {
void loadMatrix(platform::Matrix& m, const std::vector<double>& v) {
    if (v.size() >= 6) m.setTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    else m.identity();
}

// The frame matrix in plain numbers: the steps prepareBlitMatrix takes on
// its PxMatrix, in the same order, so both give the same bits.
void frameMatrixInto(platform::Matrix& m, const PxRect* frame, int32_t angle, const PxPointField& offset, bool blit) {
    m.identity();
    if (!frame) return;
    if (blit) m.translate(-frame->x, -frame->y);
    if (angle == 90) {
        m.setTo(-m.b, m.a, -m.d, m.c, -m.ty, m.tx);
        m.translate(frame->height, 0);
    } else if (angle == -90) {
        m.setTo(m.b, -m.a, m.d, -m.c, m.ty, -m.tx);
        m.translate(0, frame->width);
    }
    if (offset) m.translate(offset.x(), offset.y());
}

void storeMatrix(std::vector<double>& out, const platform::Matrix& m) {
    if (out.size() != 6) out.resize(6);
    double* v = out.data();
    v[0] = m.a, v[1] = m.b, v[2] = m.c, v[3] = m.d, v[4] = m.tx, v[5] = m.ty;
}

// Frames may be refilled after a destroy, which gave their points back.
void ensurePoints(PxFrame& f) {
    if (!f.sourceSize) f.sourceSize.takeNew(0, 0);
    if (!f.offset) f.offset.takeNew(0, 0);
}

struct Box {
    double x, y, w, h;
};
// The overlap of a and b; (0, 0, 0, 0) when they do not overlap.
Box intersect(const Box& a, const Box& b) {
    double left = std::max(a.x, b.x), right = std::min(a.x + a.w, b.x + b.w);
    double top = std::max(a.y, b.y), bottom = std::min(a.y + a.h, b.y + b.h);
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

// The number at the start of text: white space, a sign, then decimal digits
// or "0x" and hexadecimal ones; 0 without digits, held at the 32-bit limits.
int32_t leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && ((text[i] >= 9 && text[i] <= 13) || text[i] == ' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char ch = text[i];
        int digit = ch >= '0' && ch <= '9'                ? ch - '0'
                    : base == 16 && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : base == 16 && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                           : -1;
        if (digit < 0) break;
        value = std::min<int64_t>(value * base + digit, int64_t(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Engine code never passes null here; a script that does gets an error it
// can see instead of a crash.
template <class T>
const rt::Ref<T>& need(const rt::Ref<T>& value, const char* what) {
    if (!value) throw rt::Error(std::string("Null ") + what + " argument");
    return value;
}

int32_t numberInName(const std::string& name, int32_t prefixLength, int32_t postfixLength) {
    const int64_t len = static_cast<int64_t>(name.size());
    int64_t start = std::clamp<int64_t>(prefixLength, 0, len);
    int64_t end = std::clamp<int64_t>(len - postfixLength, 0, len);
    if (end < start) std::swap(start, end);
    return leadingNumber(std::string_view(name).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}
} // namespace

PxFrame::PxFrame(PxGraphic* parent, int32_t angle, bool flipX, bool flipY)
    : matrix(rt::make<PxMatrix>()), angle(angle), flipX(flipX), flipY(flipY), parent_(parent) {
    type = PxFrameKind::REGULAR;
    sourceSize.takeNew(0, 0);
    offset.takeNew(0, 0);
    blitMatrix.assign(6, 0.0);
    if (PxG::renderTile) tileMatrix.assign(6, 0.0);
}

PxFrame::~PxFrame() = default;

PxGraphic* PxFrame::get_parent() const { return static_cast<PxGraphic*>(parent_.get()); }
PxGraphic* PxFrame::set_parent(PxGraphic* value) {
    parent_ = value;
    return value;
}

PxRect* PxFrame::set_frame(RectArg value) {
    if (value) {
        if (!uv) uv = PxRect::get();
        PxGraphic* g = get_parent();
        // A frame without a graphic (or of an empty one) has no texture
        // space; its uv stays at 0 rather than becoming infinite.
        double w = g ? g->width : 0, h = g ? g->height : 0;
        auto norm = [](double v, double size) { return size != 0 ? v / size : 0.0; };
        uv->set(norm(value->x, w), norm(value->y, h), norm(value->x + value->width, w),
                norm(value->y + value->height, h));
    }
    frame = value;
    return value.get();
}

PxMatrix* PxFrame::prepareBlitMatrix(MatrixArg m, bool blit) {
    frameMatrixInto(*need(m, "matrix"), frame.get(), angle, offset, blit);
    return m.get();
}

void PxFrame::cacheFrameMatrix() {
    if (!matrix) matrix = rt::make<PxMatrix>();
    // Worked out in locals: every frame change of a sprite caches its copy's
    // matrices, and the scratch matrix would be one more object to touch.
    platform::Matrix m;
    frameMatrixInto(m, frame.get(), angle, offset, true);
    storeMatrix(blitMatrix, m);
    if (PxG::renderTile) {
        frameMatrixInto(m, frame.get(), angle, offset, false);
        storeMatrix(tileMatrix, m);
    }
    // The scratch matrix ends as it always has: the last matrix cached.
    static_cast<platform::Matrix&>(*matrix) = m;
}

PxMatrix* PxFrame::prepareMatrix(MatrixArg m, int32_t rotation, bool wantFlipX, bool wantFlipY) {
    need(m, "matrix");
    if (PxG::renderBlit) {
        m->identity();
        return m.get();
    }
    // Frames made before the render method was chosen have no tile matrix;
    // it is the same as the blit matrix without the frame's position.
    if (tileMatrix.size() >= 6) loadMatrix(*m, tileMatrix);
    else prepareBlitMatrix(m, false);
    const bool doFlipX = wantFlipX != flipX, doFlipY = wantFlipY != flipY;
    if (rotation == 0 && !doFlipX && !doFlipY) return m.get();
    return rotateAndFlip(m, rotation, doFlipX, doFlipY);
}

PxMatrix* PxFrame::fillBlitMatrix(MatrixArg m) {
    loadMatrix(*need(m, "matrix"), blitMatrix);
    return m.get();
}

PxMatrix* PxFrame::prepareTransformedBlitMatrix(MatrixArg m, int32_t rotation, bool doFlipX, bool doFlipY) {
    fillBlitMatrix(m);
    return rotateAndFlip(m, rotation, doFlipX, doFlipY);
}

PxMatrix* PxFrame::rotateAndFlip(MatrixArg m, int32_t rotation, bool doFlipX, bool doFlipY) {
    need(m, "matrix");
    const double sx = sourceSize ? sourceSize.x() : 0, sy = sourceSize ? sourceSize.y() : 0;
    double w = rt::toInt(sx), h = rt::toInt(sy);
    if (rotation == 90) {
        m->rotateByPositive90();
        m->translate(sy, 0);
    } else if (rotation == -90) {
        m->rotateByNegative90();
        m->translate(0, sx);
    }
    if (rotation != 0) std::swap(w, h);
    if (doFlipX) {
        m->scale(-1, 1);
        m->translate(w, 0);
    }
    if (doFlipY) {
        m->scale(1, -1);
        m->translate(0, h);
    }
    return m.get();
}

platform::Rectangle& PxFrame::getDrawFrameRect(const platform::Matrix& m) {
    if (!frame) {
        rect.setTo(0, 0, 0, 0);
        return rect;
    }
    platform::Point p1 = m.transformPoint({frame->x, frame->y});
    platform::Point p2 = m.transformPoint({frame->x + frame->width, frame->y + frame->height});
    double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
    rect.setTo(left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top);
    return rect;
}

PxFrame::BitmapRef PxFrame::checkInputBitmap(BitmapRef bitmap, const platform::Point* point, int32_t rotation,
                                             bool mergeAlpha, bool disposeIfNotEqual) {
    int32_t w = sourceSize ? rt::toInt(sourceSize.x()) : 0, h = sourceSize ? rt::toInt(sourceSize.y()) : 0;
    if (rotation != 0) std::swap(w, h);
    if (bitmap && disposeIfNotEqual) bitmap = PxDestroyUtil::disposeIfNotEqual(bitmap, w, h);
    if (bitmap && !mergeAlpha) {
        const double px = point ? point->x : 0, py = point ? point->y : 0;
        bitmap->fillRect(platform::Rectangle(px, py, w, h), 0);
    }
    if (!bitmap) bitmap = rt::make<platform::BitmapData>(w, h, true, 0);
    return bitmap;
}

PxFrame::BitmapRef PxFrame::paint(BitmapRef bitmap, const platform::Point* point, bool mergeAlpha,
                                  bool disposeIfNotEqual) {
    if (!point) {
        point1.setTo(0, 0);
        point = &point1;
    }
    bitmap = checkInputBitmap(std::move(bitmap), point, 0, mergeAlpha, disposeIfNotEqual);
    if (type == PxFrameKind::EMPTY || !frame) return bitmap;
    // A graphic destroyed (or freed) while this frame is still held has no
    // pixels left to paint.
    PxGraphic* g = get_parent();
    if (!g || !g->bitmap) return bitmap;
    if (angle == 0) {
        point2.setTo(offset.x() + point->x, offset.y() + point->y);
        rect.setTo(frame->x, frame->y, frame->width, frame->height);
        bitmap->copyPixels(*g->bitmap, rect, point2, nullptr, nullptr, mergeAlpha);
    } else {
        fillBlitMatrix(matrix);
        matrix->translate(point->x, point->y);
        platform::Rectangle clip = getDrawFrameRect(*matrix);
        bitmap->draw(*g->bitmap, matrix.get(), nullptr, platform::BlendMode::NORMAL, &clip, false);
    }
    return bitmap;
}

PxFrame::BitmapRef PxFrame::paintRotatedAndFlipped(BitmapRef bitmap, const platform::Point* point, int32_t rotation,
                                                   bool wantFlipX, bool wantFlipY, bool mergeAlpha,
                                                   bool disposeIfNotEqual) {
    if (type == PxFrameKind::EMPTY && rotation == 0) return paint(std::move(bitmap), point, mergeAlpha, disposeIfNotEqual);
    if (!point) {
        point1.setTo(0, 0);
        point = &point1;
    }
    bitmap = checkInputBitmap(std::move(bitmap), point, rotation, mergeAlpha, disposeIfNotEqual);
    if (type == PxFrameKind::EMPTY || !frame) return bitmap;
    PxGraphic* g = get_parent();
    if (!g || !g->bitmap) return bitmap;
    prepareTransformedBlitMatrix(matrix, rotation, wantFlipX != flipX, wantFlipY != flipY);
    matrix->translate(point->x, point->y);
    platform::Rectangle clip = getDrawFrameRect(*matrix);
    bitmap->draw(*g->bitmap, matrix.get(), nullptr, platform::BlendMode::NORMAL, &clip, false);
    return bitmap;
}

void PxFrame::resetTarget(PxFrame& target) const {
    target.parent_ = parent_;
    target.angle = angle;
    if (target.frame) target.frame->put();
    target.frame = nullptr;
    if (!target.matrix) target.matrix = rt::make<PxMatrix>();
    ensurePoints(target);
}

void PxFrame::storeSubRect(PxFrame& target, const rt::Ref<PxRect>& r) {
    double x1 = r->x, y1 = r->y, x2 = r->x + r->width, y2 = r->y + r->height;
    if (angle != 0) {
        // Back from source orientation into the stored one.
        matrix->identity();
        if (angle == -90) {
            matrix->rotateByPositive90();
            matrix->translate(frame->width, 0);
        } else if (angle == 90) {
            matrix->rotateByNegative90();
            matrix->translate(0, frame->height);
        }
        platform::Point a = matrix->transformPoint({x1, y1}), b = matrix->transformPoint({x2, y2});
        x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    }
    r->set(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    r->offset(frame->x, frame->y);
    target.set_frame(r);
    target.cacheFrameMatrix();
}

PxFrame::FrameRef PxFrame::targetFor(const FrameRef& given) const {
    if (!given) return rt::make<PxFrame>(get_parent(), angle);
    resetTarget(*given);
    return given;
}

void PxFrame::cutInto(PxFrame& target, RectArg area, double shiftX, double shiftY, double offsetX, double offsetY) {
    if (type == PxFrameKind::EMPTY || !frame) {
        target.type = PxFrameKind::EMPTY;
        target.offset.set(0, 0);
        return;
    }
    // The stored picture's size in source orientation, against the area.
    Box c{0, 0, frame->width, frame->height};
    if (angle != 0) std::swap(c.w, c.h);
    Box r = intersect(c, {area->x - shiftX, area->y - shiftY, area->width, area->height});
    if (r.w == 0 || r.h == 0) {
        target.type = PxFrameKind::EMPTY;
        target.set_frame(PxRect::get(0, 0, 0, 0));
        target.offset.set(0, 0);
        return;
    }
    target.type = PxFrameKind::REGULAR;
    target.offset.set(r.x + offsetX, r.y + offsetY);
    storeSubRect(target, PxRect::get(r.x, r.y, r.w, r.h));
}

PxFrame::FrameRef PxFrame::subFrameTo(RectArg area, const FrameRef& given) {
    need(area, "rectangle");
    if (given.get() == this) return intoItself(area, &PxFrame::subFrameTo);
    FrameRef target = targetFor(given);
    target->sourceSize.set(area->width, area->height);
    // Only a positive offset shifts the area: the trimmed picture never
    // starts left of or above the source area's corner.
    const double ox = offset ? std::max(offset.x(), 0.0) : 0, oy = offset ? std::max(offset.y(), 0.0) : 0;
    const double offX = offset ? offset.x() : 0, offY = offset ? offset.y() : 0;
    cutInto(*target, area, ox, oy, offX - area->x, offY - area->y);
    return target;
}

PxFrame::FrameRef PxFrame::clipTo(RectArg area, const FrameRef& given) {
    need(area, "rectangle");
    if (given.get() == this) return intoItself(area, &PxFrame::clipTo);
    FrameRef target = targetFor(given);
    target->sourceSize.set(sourceSize.x(), sourceSize.y());
    target->name = name;
    const double offX = offset ? offset.x() : 0, offY = offset ? offset.y() : 0;
    cutInto(*target, area, offX, offY, offX, offY);
    return target;
}

PxFrame::FrameRef PxFrame::intoItself(RectArg area, FrameRef (PxFrame::*cut)(RectArg, const FrameRef&)) {
    // Refilling a frame first gives back its rectangle, which is what the
    // cut reads: the cut is made from a copy of this frame as it was.
    FrameRef before = copyTo();
    FrameRef self(this);
    ((*before).*cut)(area, self);
    before->destroy();
    return self;
}

PxFrame::FrameRef PxFrame::setBorderTo(PointArg border, const FrameRef& target) {
    need(border, "point");
    rt::Ref<PxRect> area = PxRect::get(border->x(), border->y(), sourceSize.x() - 2 * border->x(),
                                       sourceSize.y() - 2 * border->y());
    border->putWeak();
    FrameRef result = subFrameTo(area, target);
    result->name = name;
    area->put();
    return result;
}

PxFrame::FrameRef PxFrame::copyTo(const FrameRef& given) {
    // Into itself there is nothing to move, and refilling would first give
    // back the very rectangle being copied: the copy only brings its cached
    // matrices in line with its fields, as any copy's are.
    if (given.get() == this) {
        cacheFrameMatrix();
        return given;
    }
    // A sprite copies every frame it shows into its own: the target's
    // rectangle is refilled where it is. (Given back and taken again, the
    // pool, last in first out, would hand back that same rectangle.)
    rt::Ref<PxRect> kept;
    if (frame && given && given->frame && !given->frame->_inPool) kept = std::move(given->frame);
    FrameRef target = targetFor(given);
    target->offset.set(offset.x(), offset.y());
    target->flipX = flipX;
    target->flipY = flipY;
    target->sourceSize.set(sourceSize.x(), sourceSize.y());
    if (kept) {
        kept->set(frame->x, frame->y, frame->width, frame->height);
        kept->_weak = false;
        target->set_frame(kept);
    } else if (frame) {
        target->set_frame(PxRect::get(frame->x, frame->y, frame->width, frame->height));
    }
    target->type = type;
    target->name = name;
    target->cacheFrameMatrix();
    return target;
}

void PxFrame::remakeSharedCopy() {
    sharedCopy_ = copyTo();
    sharedCopy_->sharedDrawn_.keep(*sharedCopy_);
}

void PxFrameDrawn::keep(const PxFrame& f) {
    kept = f.frame && f.tileMatrix.size() >= 6;
    if (!kept) return;
    graphic = f.get_parent();
    std::copy_n(f.tileMatrix.begin(), 6, matrix);
    const PxRect& r = *f.frame;
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.width;
    rect[3] = r.height;
    flipX = f.flipX;
    flipY = f.flipY;
    empty = f.type == PxFrameKind::EMPTY;
}

void PxFrame::destroy() {
    sharedCopy_ = nullptr;
    name.reset();
    parent_ = nullptr;
    sourceSize.put();
    offset.put();
    frame = PxDestroyUtil::put(frame);
    uv = PxDestroyUtil::put(uv);
    blitMatrix.clear();
    tileMatrix.clear();
}

// An unnamed frame has no name to show: it prints as null.
std::string PxFrame::toString() const {
    return pxDebugText({{"name", name ? rt::Dynamic(*name) : rt::Dynamic()}});
}

int32_t PxFrame::sortByName(const PxFrame* frame1, const PxFrame* frame2, int32_t prefixLength,
                            int32_t postfixLength) {
    const int64_t n1 = frame1 ? numberInName(frame1->name.value_or(""), prefixLength, postfixLength) : 0;
    const int64_t n2 = frame2 ? numberInName(frame2->name.value_or(""), prefixLength, postfixLength) : 0;
    // Only the sign matters to the sort; keep it right even where the
    // difference leaves 32 bits.
    return static_cast<int32_t>(std::clamp<int64_t>(n1 - n2, INT32_MIN, INT32_MAX));
}

void PxFrame::sort(std::vector<FrameRef>& frames, int32_t prefixLength, int32_t postfixLength) {
    rt::stableSort(frames, [&](const FrameRef& a, const FrameRef& b) {
        return sortByName(a.get(), b.get(), prefixLength, postfixLength);
    });
}

void PxFrame::sortByPrefix(std::vector<FrameRef>& frames, const std::string& prefix) {
    if (frames.empty() || !frames[0]) return;
    const std::string first = frames[0]->name.value_or("");
    const size_t dot = first.find('.', prefix.size());
    const size_t postfixLength = dot == std::string::npos ? 0 : first.size() - dot;
    sort(frames, static_cast<int32_t>(prefix.size()), static_cast<int32_t>(postfixLength));
}

namespace {
using F = PxFrame;
// Scripts sort script arrays of frames.
void sortArray(const rt::Dynamic& list, int32_t prefixLength, int32_t postfixLength) {
    rt::Array* arr = list.asArray();
    if (!arr) return;
    rt::stableSort(arr->items, [&](const rt::Dynamic& a, const rt::Dynamic& b) {
        return PxFrame::sortByName(dynamic_cast<PxFrame*>(a.asObject()), dynamic_cast<PxFrame*>(b.asObject()),
                                   prefixLength, postfixLength);
    });
}
} // namespace

PX_REGISTER(PxFrameKind, "pixie.graphics.frames.PxFrameKind") {
    r.staticField("REGULAR", &PxFrameKind::REGULAR);
    r.staticField("EMPTY", &PxFrameKind::EMPTY);
}

PX_REGISTER(PxFrame, "pixie.graphics.frames.PxFrame") {
    const rt::Dynamic dNull, d0(0), dF(false), dT(true);
    r.implements<IPxDestroyable>();
    r.field("matrix", &F::matrix);
    r.field("name", &F::name);
    r.property("frame", &F::frame, nullptr, &F::set_frame);
    r.field("uv", &F::uv);
    r.property("parent", &F::get_parent, &F::set_parent);
    r.field("angle", &F::angle);
    r.field("flipX", &F::flipX);
    r.field("flipY", &F::flipY);
    r.field("sourceSize", &F::sourceSize);
    r.field("offset", &F::offset);
    r.field("type", &F::type);
    r.method("cacheFrameMatrix", &F::cacheFrameMatrix);
    r.method("prepareMatrix", &F::prepareMatrix, {d0, dF, dF});
    r.method("prepareBlitMatrix", &F::prepareBlitMatrix, {dT});
    r.method("fillBlitMatrix", &F::fillBlitMatrix);
    r.method("prepareTransformedBlitMatrix", &F::prepareTransformedBlitMatrix, {d0, dF, dF});
    r.method("rotateAndFlip", &F::rotateAndFlip, {d0, dF, dF});
    r.method("subFrameTo", &F::subFrameTo, {dNull});
    r.method("clipTo", &F::clipTo, {dNull});
    r.method("setBorderTo", &F::setBorderTo, {dNull});
    r.method("copyTo", &F::copyTo, {dNull});
    r.method("destroy", &F::destroy);
    r.method("toString", &F::toString);
    r.staticMethod("sort", &sortArray);
    r.staticMethod("sortByName", &F::sortByName);
    r.constructor<PxGraphic*, int32_t, bool, bool>({dNull, d0, dF, dF});
}
