#pragma once
// A frame collection of kind IMAGE holding exactly one frame: a graphic's
// whole image, a region of it, the region of an existing frame, or an EMPTY
// frame of a size. Lookups reuse an equal collection already filed with the
// graphic, so a graphic carries one image frame per distinct region and
// border. Region rectangles handed in are taken over (adjusted in place and
// kept as the frame's rectangle).
#include "pixie/graphics/frames/PxFramesCollection.h"

class PxImageFrame : public PxFramesCollection {
    PX_CLASS(PxImageFrame, PxFramesCollection)
public:
    using ImageRef = rt::Ref<PxImageFrame>;
    using GraphicArg = const rt::Ref<PxGraphic>&;

    explicit PxImageFrame(PxGraphic* parent = nullptr, const rt::Ref<PxPoint>& border = nullptr);
    explicit PxImageFrame(rt::EmptyInit e) : PxFramesCollection(e) {}

    PxFrame* get_frame() const { return getByIndex(0); }

    // source: what PxG.bitmap.add accepts. Null when it cannot be resolved.
    static ImageRef fromImage(const rt::Dynamic& source);
    static ImageRef fromRectangle(const rt::Dynamic& source, RectArg region = nullptr);
    static ImageRef fromGraphic(GraphicArg graphic, RectArg region = nullptr);
    static ImageRef fromFrame(PxFrame* source);
    static ImageRef fromEmptyFrame(GraphicArg graphic, RectArg frameRect);
    // The image (or region) copied into a bitmap larger by twice the border,
    // edge pixels repeated outwards; the frame covers the original picture.
    static ImageRef fromBitmapAddSpacesAndBorders(const rt::Dynamic& source, PointArg border,
                                                  RectArg region = nullptr);
    static ImageRef fromFrameAddSpacesAndBorders(PxFrame* frame, PointArg border);
    static ImageRef findFrame(PxGraphic* graphic, RectArg frameRect, PointArg frameBorder = nullptr);
    static ImageRef findEmptyFrame(PxGraphic* graphic, RectArg frameRect);

    bool equals(RectArg rect, PointArg border) const;
    rt::Ref<PxFramesCollection> addBorder(PointArg border) override;
};
