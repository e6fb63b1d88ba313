#pragma once
// The frame collection of a texture atlas: the named regions of one graphic,
// read from a text description that came with the image.
//
// One image carries one atlas: every reader first looks for the graphic's
// atlas collection without a border and returns it without reading the
// description, so a second, different description for a cached image is
// ignored for as long as the graphic stays cached.
//
// A description is either the id of an asset (its text is read) or the text
// itself. Malformed text throws (rt::XmlError, rt::JsonError or rt::Error
// naming what is missing); the collection is filed with its graphic before
// parsing, so it keeps the frames read up to the failure.
#include "pixie/graphics/frames/PxFramesCollection.h"

#include <optional>
#include <string>

class PxAtlasFrames : public PxFramesCollection {
    PX_CLASS(PxAtlasFrames, PxFramesCollection)
public:
    using AtlasRef = rt::Ref<PxAtlasFrames>;
    using Description = std::optional<std::string>;

    explicit PxAtlasFrames(PxGraphic* parent = nullptr, const rt::Ref<PxPoint>& border = nullptr);
    explicit PxAtlasFrames(rt::EmptyInit e) : PxFramesCollection(e) {}

    // The graphic's atlas collection with that border ((0, 0) when null);
    // a weak border goes back to its pool.
    static AtlasRef findFrame(PxGraphic* graphic, PointArg border = nullptr);

    // source: what PxG.bitmap.add accepts. Null when the source does not
    // resolve, or when the description is null and the graphic has no atlas.
    static AtlasRef fromSparrow(const rt::Dynamic& source, const Description& description);
    static AtlasRef fromSpriteSheetPacker(const rt::Dynamic& source, const Description& description);
    // description: JSON text, an asset id, or an already parsed object.
    static AtlasRef fromTexturePackerJson(const rt::Dynamic& source, const rt::Dynamic& description);
    static AtlasRef fromTexturePackerXml(const rt::Dynamic& source, const Description& description);
    static AtlasRef fromLibGdx(const rt::Dynamic& source, const Description& description);

    // One frame of a TexturePacker JSON frame object; an absent name leaves
    // the frame unnamed, "" is a name.
    static void texturePackerHelper(const Name& frameName, const rt::Dynamic& frameData,
                                    PxAtlasFrames* frames);
    // The two numbers of a LibGDX "key: a, b" line, as { x, y }.
    static rt::Dynamic getDimensions(const std::string& line);

    rt::Ref<PxFramesCollection> addBorder(PointArg border) override;
};
