/*
 * Keeps frames in an ordered list and the named ones also in a map to the same objects. The add
 * methods build a frame and, except for empty ones, hand it to pushFrame, which turns away a
 * second frame of a name and caches the matrices; rectangle, offset and angle must therefore be
 * set before the push. Rectangles pass through checkFrame first, which fits them into the graphic.
 */
#include "pixie/graphics/frames/PxFramesCollection.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxMath.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Callback.h"

#include <algorithm>

namespace {
// Engine code never passes null here; a script that does gets an error it
// can see instead of a crash.
void needRect(const PxRect* r) {
    if (!r) throw rt::Error("Null rectangle argument");
}
void needPoint(const PxPoint* p) {
    if (!p) throw rt::Error("Null point argument");
}
} // namespace

// A null border becomes (0, 0), so hasBorder(0, 0) holds for a collection made without one. The
// graphic is handed the collection before it has a frame and before a subclass constructor body
// has run.
PxFramesCollection::PxFramesCollection(PxGraphic* parent, const PxFrameCollectionTypeRef& type,
                                       const rt::Ref<PxPoint>& border)
    : frames(rt::make<PxArray<PxFrame>>()), type(type), border(border ? border : PxPoint::get(0, 0)),
      parent_(parent) {
    // The graphic's list takes the first handle to this collection; nothing
    // may make and drop a handle here while the count is still 0.
    if (parent) parent->addFrameCollection(this);
}

PxGraphic* PxFramesCollection::get_parent() const { return parent_.get(); }
PxGraphic* PxFramesCollection::set_parent(PxGraphic* value) {
    parent_ = value;
    return value;
}

// An absent name finds nothing here, which is what lets pushFrame append unnamed frames without
// limit.
PxFrame* PxFramesCollection::getByName(const Name& name) const {
    if (!name) return nullptr;
    auto it = framesHash.find(*name);
    return it == framesHash.end() ? nullptr : it->second.get();
}

// Searches the list, not the map, so an absent name gives the position of the first unnamed frame,
// where getByName gives null.
int32_t PxFramesCollection::getIndexByName(const Name& name) const {
    if (!frames) return -1;
    for (int32_t i = 0; i < frames->length(); ++i)
        if (PxFrame* f = frames->at(i); f && f->name == name) return i;
    return -1;
}

PxFramesCollection::FrameRef PxFramesCollection::pushFrame(const FrameRef& frame) {
    if (!frame) return nullptr;
    // Tested ahead of the append, so a duplicate leaves list and map as they were. Callers must go
    // on with the returned frame, which may not be the one they passed.
    if (PxFrame* existing = getByName(frame->name)) return FrameRef(existing);
    if (!frames) frames = rt::make<PxArray<PxFrame>>();
    frames->push(frame);
    frame->cacheFrameMatrix();
    if (frame->name) framesHash[*frame->name] = frame;
    return frame;
}

// Does without pushFrame, as there is no name to map. Width and height are copied, so the
// rectangle stays the caller's.
PxFramesCollection::FrameRef PxFramesCollection::addEmptyFrame(RectArg size) {
    needRect(size.get());
    auto frame = rt::make<PxFrame>(parent_.get());
    frame->type = PxFrameKind::EMPTY;
    frame->set_frame(PxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    if (!frames) frames = rt::make<PxArray<PxFrame>>();
    frames->push(frame);
    return frame;
}

PxFramesCollection::FrameRef PxFramesCollection::addSpriteSheetFrame(RectArg region) {
    auto frame = rt::make<PxFrame>(parent_.get());
    // Must come first: checkFrame throws on null and clamps region in place, so the source size
    // taken next is the clamped one. A region 20 wide at x 90 in a graphic 100 wide gives a source
    // width of 10.
    frame->set_frame(checkFrame(region));
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

PxFramesCollection::FrameRef PxFramesCollection::addAtlasFrame(RectArg rect, PointArg sourceSize, PointArg offset,
                                                               const Name& name, int32_t angle, bool flipX,
                                                               bool flipY) {
    needRect(rect.get());
    needPoint(sourceSize.get());
    needPoint(offset.get());
    if (PxFrame* existing = getByName(name)) return FrameRef(existing);
    auto frame = rt::make<PxFrame>(parent_.get(), angle, flipX, flipY);
    frame->name = name;
    frame->sourceSize->set(sourceSize->x(), sourceSize->y());
    frame->offset->set(offset->x(), offset->y());
    frame->set_frame(checkFrame(rect, name));
    // The coordinates were copied above; once given back, the points may be handed out again and
    // must not be read.
    PxDestroyUtil::put(sourceSize);
    PxDestroyUtil::put(offset);
    return pushFrame(frame);
}

PxFramesCollection::RectArg PxFramesCollection::checkFrame(RectArg rect, const Name&) const {
    needRect(rect.get());
    PxGraphic* g = parent_.get();
    const double w = g ? g->width : 0, h = g ? g->height : 0;
    // All four edges are worked out before set changes rect, as right and bottom need the old x
    // and y. In a 100 by 50 graphic, (90, 40, 20, 20) becomes (90, 40, 10, 10); a rectangle wholly
    // to the right ends with x 100 and width 0. Without a parent the result is all zeros.
    const double left = PxMath::bound(rect->x, 0, w), right = PxMath::bound(rect->x + rect->width, 0, w);
    const double top = PxMath::bound(rect->y, 0, h), bottom = PxMath::bound(rect->y + rect->height, 0, h);
    rect->set(left, top, right - left, bottom - top);
    return rect;
}

bool PxFramesCollection::hasBorder(double x, double y) const noexcept {
    return border && PxMath::equal(border->x(), x) && PxMath::equal(border->y(), y);
}

void PxFramesCollection::pushBorderedFrames(PxFramesCollection& into, double x, double y) const {
    if (!frames) return;
    // Owned, not weak: setBorderTo would give a weak one back after the first frame.
    rt::Ref<PxPoint> inset = PxPoint::get(x, y);
    // into must be another collection: the length is read anew each round, so appending unnamed
    // frames to this one would never end.
    for (size_t i = 0; i < frames->items.size(); ++i) into.pushFrame(frames->items[i]->setBorderTo(inset));
    inset->put();
}

rt::Ref<PxFramesCollection> PxFramesCollection::addBorder(PointArg) {
    throw rt::Error("To be overriden in subclasses");
}

void PxFramesCollection::destroy() {
    if (frames) PxDestroyUtil::destroyArray(frames);
    frames = nullptr;
    border = PxDestroyUtil::put(border);
    framesHash.clear();
    parent_ = nullptr;
    type = nullptr;
}

std::string PxFramesCollection::toString() const {
    rt::Dynamic list = frames ? rt::toDynamic(frames) : rt::Dynamic();
    return pxDebugText({{"frames", list}, {"type", type ? rt::Dynamic(type) : rt::Dynamic()}});
}

rt::Ref<rt::Map> PxFramesCollection::get_framesHash() const {
    auto map = rt::make<rt::Map>();
    for (const auto& [name, frame] : framesHash) map->set(rt::Dynamic(name), rt::Dynamic(frame));
    return map;
}

namespace {
using C = PxFramesCollection;
}

PX_REGISTER(PxFramesCollection, "pixie.graphics.frames.PxFramesCollection") {
    const rt::Dynamic dNull, d0(0), dF(false);
    r.implements<IPxDestroyable>();
    r.field("frames", &C::frames);
    r.property("framesHash", &C::get_framesHash);
    r.property("parent", &C::get_parent, &C::set_parent);
    r.field("type", &C::type);
    r.field("border", &C::border);
    r.property("numFrames", &C::get_numFrames);
    r.method("getByName", &C::getByName);
    r.method("getByIndex", &C::getByIndex);
    r.method("getIndexByName", &C::getIndexByName);
    r.method("getFrameIndex", &C::getFrameIndex);
    r.method("pushFrame", &C::pushFrame);
    r.method("addEmptyFrame", &C::addEmptyFrame);
    r.method("addSpriteSheetFrame", &C::addSpriteSheetFrame);
    // The defaults stand for name, angle, flipX and flipY and repeat those in the header; change
    // both together.
    r.method("addAtlasFrame", &C::addAtlasFrame, {dNull, d0, dF, dF});
    r.method("checkFrame", &C::checkFrame, {dNull});
    r.method("addBorder", &C::addBorder);
    r.method("destroy", &C::destroy);
    r.method("toString", &C::toString);
    r.constructor<PxGraphic*, PxFrameCollectionTypeRef, rt::Ref<PxPoint>>({dNull, dNull, dNull});
}
