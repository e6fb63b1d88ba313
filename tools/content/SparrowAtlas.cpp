/*
 * Packs pictures into one image and describes named frames of it in Sparrow XML. Frames refer to
 * regions by the index addRegion returned. Writing packs first, because that sets each region's
 * position, and only then builds the XML that reads those positions.
 */
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace content {

namespace {

constexpr int kPadding = 2;

// One pass over the input, so the ampersands of the entities it adds are not escaped again.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string sequenceName(const std::string& prefix, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", index);
    return prefix + digits;
}

} // namespace

int SparrowAtlas::addRegion(Canvas picture) {
    regions_.push_back({std::move(picture)});
    return int(regions_.size()) - 1;
}

void SparrowAtlas::addSequence(const std::string& prefix, const std::vector<int>& regions) {
    for (size_t i = 0; i < regions.size(); ++i) frames_.push_back({sequenceName(prefix, int(i)), regions[i]});
}

void SparrowAtlas::addFrame(const std::string& name, int region) { frames_.push_back({name, region}); }

Canvas SparrowAtlas::packImage() {
    // Shelves, tallest pictures first (ties in insertion order), in an image
    // about as wide as it is tall.
    std::vector<size_t> order(regions_.size());
    // Indices are sorted instead of the regions themselves, since frames hold positions in
    // regions_.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return regions_[a].picture.height() > regions_[b].picture.height();
    });
    double area = 0;
    int widest = 1;
    for (const Region& r : regions_) {
        area += double(r.picture.width() + kPadding) * (r.picture.height() + kPadding);
        widest = std::max(widest, r.picture.width() + kPadding);
    }
    // A tenth over the square root of the padded area, rounded up to a multiple of 64: a root of
    // 300 gives 330, then 384. The widest picture still fits.
    const int width = std::max(widest, int(std::ceil(std::sqrt(area) * 1.1 / 64)) * 64);
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Region& r = regions_[i];
        // The padding is left out of the test, so a picture may end flush with the right edge.
        if (x + r.picture.width() > width) x = 0, y += shelf + kPadding, shelf = 0;
        r.x = x, r.y = y;
        x += r.picture.width() + kPadding;
        shelf = std::max(shelf, r.picture.height());
    }
    // An atlas with no regions still gives a 1 by 1 image.
    Canvas image(width, std::max(1, y + shelf));
    for (const Region& r : regions_) image.copyFrom(r.picture, r.x, r.y);
    return image;
}

std::string SparrowAtlas::xml(const std::string& imagePath) const {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
                      escapeXml(imagePath) + "\">\n";
    for (const Frame& f : frames_) {
        const Region& r = regions_[size_t(f.region)];
        out += "\t<SubTexture name=\"" + escapeXml(f.name) + "\" x=\"" + std::to_string(r.x) + "\" y=\"" +
               std::to_string(r.y) + "\" width=\"" + std::to_string(r.picture.width()) + "\" height=\"" +
               std::to_string(r.picture.height()) + "\"/>\n";
    }
    return out + "</TextureAtlas>\n";
}

void SparrowAtlas::write(Output& out, const std::string& key) {
    const Canvas image = packImage();
    const std::string base = "images/" + key;
    out.write(base + ".png", image.png());
    // The XML names its image without the folder, as both files lie side by side:
    // "pixelUI/popUps-pixel" gives "popUps-pixel.png".
    const size_t slash = key.rfind('/');
    out.write(base + ".xml", xml((slash == std::string::npos ? key : key.substr(slash + 1)) + ".png"));
}

} // namespace content
