#pragma once
// A picture being drawn by the generator: straight-alpha 0xAARRGGBB pixels,
// anti-aliased shapes given by signed distance, and its PNG bytes.
//
// Everything is plain double arithmetic over pixel centres, so the same
// build draws the same bytes every run.
#include <cstdint>
#include <functional>
#include <vector>

namespace content {

class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t get(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, uint32_t argb) { pixels_[index(x, y)] = argb; }

    // Lays colour over the pixel at the given coverage (0..1), as "over"
    // compositing does; outside the canvas does nothing.
    void blend(int x, int y, uint32_t argb, double coverage);
    // Fills a shape: `distance(px, py)` is the signed distance of a pixel
    // centre from the shape's edge (negative inside). The edge is smoothed
    // over one pixel.
    void fill(uint32_t argb, const std::function<double(double, double)>& distance);
    // The same over the pixels of one box only (clipped to the canvas): for
    // small shapes on large pictures.
    void fill(uint32_t argb, const std::function<double(double, double)>& distance, int left, int top, int right,
              int bottom);
    // Lays a coverage mask (one byte a pixel, w × h) in one colour over the
    // canvas with its top-left corner at (x, y).
    void blendMask(const std::vector<uint8_t>& mask, int w, int h, int x, int y, uint32_t argb);
    // Copies another canvas in (no blending), clipped to this one.
    void copyFrom(const Canvas& source, int x, int y);

    // Compressed PNG; empty if encoding failed.
    std::vector<uint8_t> png() const;

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Every pixel of `source` at 1/factor of its size, nearest sample: blocky
// on purpose, as a pixel stage's art is.
Canvas shrink(const Canvas& source, int factor);

// Signed distances of common shapes (negative inside).
double segmentDistance(double px, double py, double ax, double ay, double bx, double by);
double roundedBoxDistance(double px, double py, double x, double y, double w, double h, double radius);

// A coverage mask grown by `radius` pixels in every direction (an outline
// drawn under the mask); the result is (w + 2r) × (h + 2r).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, int radius);

} // namespace content
