/*
 * Turns shapes, given as signed distances, into pixels in memory and encodes them as PNG. The
 * fills turn distance into coverage and blend composites that over what is already there, so later
 * shapes cover earlier ones. Masks take the same path with bytes as coverage, while copyFrom
 * overwrites. The free functions supply distances, grow masks into outlines and shrink finished
 * pictures.
 */
#include "Canvas.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace content {

Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

void Canvas::blend(int x, int y, uint32_t argb, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    const double sa = (argb >> 24) / 255.0 * std::min(coverage, 1.0);
    const uint32_t dst = pixels_[index(x, y)];
    const double da = (dst >> 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    // Both layers are fully transparent here, and the division by oa below would be by zero.
    if (oa <= 0) return;
    // Colours are weighted by alpha and divided by the result's alpha, since pixels are not
    // premultiplied. Red at half coverage over an empty pixel gives 255 * 0.5 / 0.5 = 255 with
    // alpha 128, so soft edges don't darken.
    auto channel = [&](int shift) {
        const double s = (argb >> shift & 0xFF), d = (dst >> shift & 0xFF);
        return uint32_t(std::lround((s * sa + d * da * (1 - sa)) / oa)) << shift;
    };
    pixels_[index(x, y)] = uint32_t(std::lround(oa * 255)) << 24 | channel(16) | channel(8) | channel(0);
}

void Canvas::fill(uint32_t argb, const std::function<double(double, double)>& distance) {
    fill(argb, distance, 0, 0, width_, height_);
}

void Canvas::fill(uint32_t argb, const std::function<double(double, double)>& distance, int left, int top, int right,
                  int bottom) {
    // The box only limits which pixels are visited; the distance still gets canvas coordinates. An
    // edge through a pixel's centre gives coverage 0.5, half a pixel further in gives 1, half a
    // pixel out gives 0.
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x)
            blend(x, y, argb, std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0));
}

void Canvas::blendMask(const std::vector<uint8_t>& mask, int w, int h, int x, int y, uint32_t argb) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (uint8_t a = mask[size_t(j) * size_t(w) + size_t(i)]) blend(x + i, y + j, argb, a / 255.0);
}

void Canvas::copyFrom(const Canvas& source, int x, int y) {
    for (int j = 0; j < source.height_; ++j)
        for (int i = 0; i < source.width_; ++i) {
            const int tx = x + i, ty = y + j;
            // Transparent source pixels replace what was here too.
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) pixels_[index(tx, ty)] = source.get(i, j);
        }
}

namespace {
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> Canvas::png() const {
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t c = pixels_[i];
        // The encoder reads bytes in R, G, B, A order, so the packed pixel is taken apart by
        // shifts.
        rgba[i * 4] = uint8_t(c >> 16), rgba[i * 4 + 1] = uint8_t(c >> 8), rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    std::vector<uint8_t> out;
    if (width_ <= 0 || height_ <= 0 ||
        !stbi_write_png_to_func(&appendBytes, &out, width_, height_, 4, rgba.data(), width_ * 4))
        out.clear();
    return out;
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // Clamping t to the segment rounds its ends: for (0,0) to (10,0), the point (13,4) gives t = 1
    // and distance 5. Equal end points act as one point. The result is never negative, so callers
    // subtract half the line's thickness.
    const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double roundedBoxDistance(double px, double py, double x, double y, double w, double h, double radius) {
    const double cx = x + w / 2, cy = y + h / 2;
    // Measured from the box shrunk by the radius. With a 100 x 100 box and radius 10, the middle
    // of a side has qx = 10, qy = -40, which gives 10 + 0 - 10 = 0.
    const double qx = std::abs(px - cx) - (w / 2 - radius), qy = std::abs(py - cy) - (h / 2 - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, int radius) {
    const int ow = w + 2 * radius, oh = h + 2 * radius;
    std::vector<uint8_t> out(size_t(ow) * size_t(oh), 0);
    // Offsets inside the disc, with a soft rim so the outline stays smooth.
    struct Tap {
        int dx, dy;
        double weight;
    };
    std::vector<Tap> taps;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            // At radius 2, a tap 1 pixel away weighs 1 and one 2 pixels away 0.5.
            const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            double best = 0;
            for (const Tap& t : taps) {
                const int sx = x - radius + t.dx, sy = y - radius + t.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                // The strongest tap wins; a sum could pass 255 where taps overlap.
                best = std::max(best, mask[size_t(sy) * size_t(w) + size_t(sx)] * t.weight);
            }
            out[size_t(y) * size_t(ow) + size_t(x)] = uint8_t(std::lround(best));
        }
    return out;
}

Canvas shrink(const Canvas& source, int factor) {
    Canvas c(std::max(1, source.width() / factor), std::max(1, source.height() / factor));
    // Samples the middle of each block: at factor 4, pixel (1, 0) reads source (6, 2).
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.set(x, y, source.get(x * factor + factor / 2, y * factor + factor / 2));
    return c;
}

} // namespace content
