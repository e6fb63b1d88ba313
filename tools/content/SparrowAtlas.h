#pragma once
// A texture atlas with a Sparrow XML description: pictures (regions) are
// packed on shelves into one image, and named frames point at them. Several
// frames may share a region. Frames keep the order they were added in,
// which is the order prefix lookups see them.
#include "Canvas.h"
#include "Output.h"

#include <string>
#include <vector>

namespace content {

class SparrowAtlas {
public:
    // The index of the new region.
    int addRegion(Canvas picture);
    // Frames "prefix" + a four-digit index, one per region in order: the
    // naming that prefix lookups sort by number.
    void addSequence(const std::string& prefix, const std::vector<int>& regions);
    // One frame named exactly `name` on a region.
    void addFrame(const std::string& name, int region);

    // Writes <key>.png and <key>.xml under images/ ("images/alphabet").
    void write(Output& out, const std::string& key);

private:
    Canvas packImage();
    std::string xml(const std::string& imagePath) const;

    struct Region {
        Canvas picture;
        int x = 0, y = 0;
    };
    struct Frame {
        std::string name;
        int region;
    };
    std::vector<Region> regions_;
    std::vector<Frame> frames_;
};

} // namespace content
