#pragma once
// A frame collection of kind TILES: an image, a region of it or one atlas
// frame cut into a grid of equal tiles, row by row. Collections are filed
// with their graphic and found again by their cutting parameters
// (findFrame), so loading the same sheet again costs a scan, not a cut.
//
// The collection owns region, tileSize and tileSpacing: the makers take the
// caller's objects over as they are (and floor them in place), so a caller
// must not give them back to a pool afterwards.
//
// A collection gathered from existing frames (fromFrames, fromAtlasByPrefix)
// lists frames that belong to their atlas: destroying it leaves them intact.
// Tiles have no names, except gathered frames, which keep theirs.
#include "pixie/graphics/frames/PxFramesCollection.h"

class PxAtlasFrames;

class PxTileFrames : public PxFramesCollection {
    PX_CLASS(PxTileFrames, PxFramesCollection)
public:
    using TilesRef = rt::Ref<PxTileFrames>;
    using GraphicArg = const rt::Ref<PxGraphic>&;
    using FrameList = rt::Ref<PxArray<PxFrame>>;

    explicit PxTileFrames(PxGraphic* parent = nullptr, const rt::Ref<PxPoint>& border = nullptr);
    explicit PxTileFrames(rt::EmptyInit e) : PxFramesCollection(e) {}

    // The frame the tiles were cut from (shared with its atlas, not owned).
    rt::Ref<PxFrame> atlasFrame;
    // The cut area of the image; null for gathered frames.
    rt::Ref<PxRect> region;
    rt::Ref<PxPoint> tileSize;
    rt::Ref<PxPoint> tileSpacing;
    int32_t numRows = 0;
    int32_t numCols = 0;

    // region: null for the whole image; a width or height of 0 reaches to
    // the image's edge. A tile size of 0 on an axis gives one tile of size 0.
    static TilesRef fromGraphic(GraphicArg graphic, PointArg tileSize, RectArg region = nullptr,
                                PointArg tileSpacing = nullptr);
    // source: what PxG.bitmap.add accepts; null when it does not resolve.
    static TilesRef fromRectangle(const rt::Dynamic& source, PointArg tileSize, RectArg region = nullptr,
                                  PointArg tileSpacing = nullptr);
    // The grid lies over the frame's untrimmed, upright picture.
    static TilesRef fromFrame(PxFrame* frame, PointArg tileSize, PointArg tileSpacing = nullptr);
    // Null unless every frame has the first one's graphic and source size.
    static TilesRef fromFrames(const FrameList& frames);
    // The frames whose names start with prefix, in the order of the number
    // after it (walk1, walk2, walk10); null when none does.
    static TilesRef fromAtlasByPrefix(PxAtlasFrames* atlas, const std::string& prefix);
    // Tiles of a cached copy of the image re-cut with spacing between the
    // tiles and tileBorder edge pixels repeated around each.
    static TilesRef fromBitmapAddSpacesAndBorders(const rt::Dynamic& source, PointArg tileSize,
                                                  PointArg tileSpacing = nullptr, PointArg tileBorder = nullptr,
                                                  RectArg region = nullptr);
    static TilesRef fromFrameAddSpacesAndBorders(PxFrame* frame, PointArg tileSize, PointArg tileSpacing = nullptr,
                                                 PointArg tileBorder = nullptr);
    // One new image holding the tiles of all the collections, laid out
    // near-square. Null for an empty list or one holding null.
    static TilesRef combineTileFrames(const rt::Ref<PxArray<PxTileFrames>>& tileframes, PointArg spacing = nullptr,
                                      PointArg border = nullptr);
    // bitmaps: sources PxG.bitmap.add accepts; null when one does not resolve.
    static TilesRef combineTileSets(const rt::Ref<rt::Array>& bitmaps, PointArg tileSize,
                                    PointArg spacing = nullptr, PointArg border = nullptr);
    // The graphic's tile collection cut with these parameters. Weak
    // arguments go back to their pools.
    static TilesRef findFrame(PxGraphic* graphic, PointArg tileSize, RectArg region = nullptr,
                              PxFrame* atlasFrame = nullptr, PointArg tileSpacing = nullptr,
                              PointArg border = nullptr);

    // Gathered collections equal nothing. Weak arguments go back to their pools.
    bool equals(PointArg tileSize, RectArg region = nullptr, PxFrame* atlasFrame = nullptr,
                PointArg tileSpacing = nullptr, PointArg border = nullptr);
    // Null outside the grid.
    PxFrame* getByTilePosition(int32_t column, int32_t row) const;

    rt::Ref<PxFramesCollection> addBorder(PointArg border) override;
    void destroy() override;

private:
    // equals without giving weak arguments back: the makers look a
    // collection up with the very objects they then keep.
    bool matches(const PxPoint& tileSize, const PxRect* region, const PxFrame* atlasFrame,
                 const PxPoint* tileSpacing, const PxPoint* border) const;
    static TilesRef scan(PxGraphic* graphic, const PxPoint& tileSize, const PxRect* region,
                         const PxFrame* atlasFrame, const PxPoint* tileSpacing, const PxPoint* border);

    bool ownsFrames_ = true;
};
