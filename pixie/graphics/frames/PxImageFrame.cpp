/*
 * Gives out collections holding one frame, reusing one already filed with the graphic where
 * rectangle and border agree. Bitmap sources first become a graphic through the cache; fromGraphic
 * and fromFrame then ask findFrame, which runs scanImages over the graphic's IMAGE collections,
 * and only on a miss make a new collection, which its constructor files for later lookups. Empty
 * frames have their own lookup, by size, and addBorder derives inset versions whose borders add
 * up.
 */
#include "pixie/graphics/frames/PxImageFrame.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"

namespace {
// A value comparison that leaves weak arguments alone: a region handed to
// fromGraphic is looked up first and kept as the frame's rectangle after.
bool sameRect(const PxRect& a, const PxRect& b) {
    return PxMath::equal(a.x, b.x) && PxMath::equal(a.y, b.y) && PxMath::equal(a.width, b.width) &&
           PxMath::equal(a.height, b.height);
}

BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

// Only image frames take part in the lookups: other collections filed as
// IMAGE (assembled atlases) could not be handed out as an image frame, and
// a collection without a frame matches nothing.
template <class Match>
PxImageFrame::ImageRef scanImages(PxGraphic* graphic, Match&& match) {
    if (!graphic) return nullptr;
    auto list = graphic->getFramesCollections(PxFrameCollectionType::IMAGE());
    for (size_t i = 0; i < list->items.size(); ++i) {
        auto* image = dynamic_cast<PxImageFrame*>(list->items[i].get());
        PxFrame* frame = image ? image->get_frame() : nullptr;
        if (frame && match(*image, *frame)) return PxImageFrame::ImageRef(image);
    }
    return nullptr;
}
} // namespace

PxImageFrame::PxImageFrame(PxGraphic* parent, const rt::Ref<PxPoint>& border)
    : PxFramesCollection(parent, PxFrameCollectionTypeRef(PxFrameCollectionType::IMAGE()), border) {}

PxImageFrame::ImageRef PxImageFrame::fromImage(const rt::Dynamic& source) {
    return fromGraphic(cache().add(source, false));
}

PxImageFrame::ImageRef PxImageFrame::fromRectangle(const rt::Dynamic& source, RectArg region) {
    return fromGraphic(cache().add(source, false), region);
}

PxImageFrame::ImageRef PxImageFrame::fromGraphic(GraphicArg graphic, RectArg region) {
    if (!graphic) return nullptr;
    {
        // The lookup sees a zero width or height as given, before it is
        // filled in below, so such a region always makes a new collection.
        rt::Ref<PxRect> lookup = region ? region : PxRect::get(0, 0, graphic->width, graphic->height);
        ImageRef found = findFrame(graphic.get(), lookup);
        // Only the rectangle made here goes back to the pool; region may still become the new
        // frame's rectangle.
        if (!region) lookup->put();
        if (found) return found;
    }
    auto image = rt::make<PxImageFrame>(graphic.get());
    rt::Ref<PxRect> area = region;
    if (area) {
        // A zero side means the rest of the graphic: in one of 200 by 100, region (50, 20, 0, 0)
        // becomes (50, 20, 150, 80). This writes to the caller's rectangle, which the frame then
        // keeps, so the caller must not reuse it.
        if (area->width == 0) area->width = graphic->width - area->x;
        if (area->height == 0) area->height = graphic->height - area->y;
    } else {
        area = PxRect::get(0, 0, graphic->width, graphic->height);
    }
    area->_weak = false; // kept by the frame from now on
    image->addSpriteSheetFrame(area);
    return image;
}

PxImageFrame::ImageRef PxImageFrame::fromFrame(PxFrame* source) {
    PxGraphic* graphic = source ? source->get_parent() : nullptr;
    if (!graphic || !source->frame) return nullptr;
    if (ImageRef found = findFrame(graphic, source->frame)) return found;
    auto image = rt::make<PxImageFrame>(graphic);
    const PxRect& r = *source->frame;
    // A new rectangle, because addSpriteSheetFrame keeps the one it is given and source must not
    // share its own. Only the stored area carries over: the source size becomes that area's and
    // the offset 0, with no turn or mirroring.
    image->addSpriteSheetFrame(PxRect::get(r.x, r.y, r.width, r.height));
    return image;
}

PxImageFrame::ImageRef PxImageFrame::fromEmptyFrame(GraphicArg graphic, RectArg frameRect) {
    if (!graphic || !frameRect) return nullptr;
    // Only width and height count, not x and y. addEmptyFrame copies them, so frameRect stays with
    // the caller.
    if (ImageRef found = findEmptyFrame(graphic.get(), frameRect)) return found;
    auto image = rt::make<PxImageFrame>(graphic.get());
    image->addEmptyFrame(frameRect);
    return image;
}

PxImageFrame::ImageRef PxImageFrame::fromBitmapAddSpacesAndBorders(const rt::Dynamic& source, PointArg border,
                                                                   RectArg region) {
    rt::Ref<PxGraphic> graphic = cache().add(source, false);
    if (!graphic || !border) return nullptr;
    // Built from the same arguments that shape the bitmap below. Keep the two calls in step, or a
    // request could find a bitmap made for another border or region.
    std::string key = cache().getKeyWithSpacesAndBorders(graphic->key, nullptr, nullptr, border, region);
    rt::Ref<PxGraphic> result(cache().get(key));
    if (!result) {
        auto bordered = PxBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, nullptr, nullptr, border, region);
        result = cache().add(rt::Dynamic(bordered), false, key);
    }
    // region already went into making the bitmap, so the whole result is taken; addBorder then
    // moves the frame in from the edges by border.
    ImageRef whole = fromGraphic(result);
    return whole ? rt::cast<PxImageFrame>(whole->addBorder(border)) : nullptr;
}

PxImageFrame::ImageRef PxImageFrame::fromFrameAddSpacesAndBorders(PxFrame* frame, PointArg border) {
    if (!frame) return nullptr;
    // paint draws into a new bitmap of the source size, so a trimmed or turned frame is bordered
    // as the full picture.
    return fromBitmapAddSpacesAndBorders(rt::Dynamic(frame->paint()), border);
}

PxImageFrame::ImageRef PxImageFrame::findFrame(PxGraphic* graphic, RectArg frameRect, PointArg frameBorder) {
    const double bx = frameBorder ? frameBorder->x() : 0, by = frameBorder ? frameBorder->y() : 0;
    return scanImages(graphic, [&](PxImageFrame& image, PxFrame& frame) {
        // EMPTY frames are passed over, as their rectangle is all zeros whatever their size.
        return frame.type != PxFrameKind::EMPTY && frame.frame && frameRect && sameRect(*frameRect, *frame.frame) &&
               image.hasBorder(bx, by);
    });
}

PxImageFrame::ImageRef PxImageFrame::findEmptyFrame(PxGraphic* graphic, RectArg frameRect) {
    return scanImages(graphic, [&](PxImageFrame&, PxFrame& frame) {
        // Compared exactly, where findFrame allows a small tolerance.
        return frame.type == PxFrameKind::EMPTY && frame.sourceSize && frameRect &&
               frame.sourceSize->x() == frameRect->width && frame.sourceSize->y() == frameRect->height;
    });
}

bool PxImageFrame::equals(RectArg rect, PointArg otherBorder) const {
    PxFrame* frame = get_frame();
    return frame && frame->frame && rect && otherBorder && sameRect(*rect, *frame->frame) &&
           hasBorder(otherBorder->x(), otherBorder->y());
}

rt::Ref<PxFramesCollection> PxImageFrame::addBorder(PointArg extra) {
    PxFrame* frame = get_frame();
    if (!extra || !frame) return nullptr;
    const double bx = border ? border->x() : 0, by = border ? border->y() : 0;
    // The borders add up while the frame is inset by extra alone, having its earlier inset
    // already: border (1, 1) and extra (2, 2) give a total of (3, 3), but only 2 more come off
    // each side.
    rt::Ref<PxPoint> total = PxPoint::get(bx + extra->x(), by + extra->y());
    if (ImageRef found = findFrame(get_parent(), frame->frame, total)) {
        // total goes back only on this path, since a new collection keeps it as its border. A weak
        // extra is given back here because setBorderTo, which does so on the other path, is not
        // reached.
        total->put();
        extra->putWeak();
        return found;
    }
    auto image = rt::make<PxImageFrame>(get_parent(), total);
    image->pushFrame(frame->setBorderTo(extra));
    return image;
}

namespace {
using I = PxImageFrame;
}

PX_REGISTER(PxImageFrame, "pixie.graphics.frames.PxImageFrame") {
    const rt::Dynamic dNull;
    r.property("frame", &I::get_frame);
    r.staticMethod("fromImage", &I::fromImage);
    r.staticMethod("fromRectangle", &I::fromRectangle, {dNull});
    r.staticMethod("fromGraphic", &I::fromGraphic, {dNull});
    r.staticMethod("fromFrame", &I::fromFrame);
    r.staticMethod("fromEmptyFrame", &I::fromEmptyFrame);
    r.staticMethod("fromBitmapAddSpacesAndBorders", &I::fromBitmapAddSpacesAndBorders, {dNull});
    r.staticMethod("fromFrameAddSpacesAndBorders", &I::fromFrameAddSpacesAndBorders);
    r.staticMethod("findFrame", &I::findFrame, {dNull});
    r.staticMethod("findEmptyFrame", &I::findEmptyFrame);
    r.method("equals", &I::equals);
    r.method("addBorder", &I::addBorder);
    r.constructor<PxGraphic*, rt::Ref<PxPoint>>({dNull, dNull});
}
