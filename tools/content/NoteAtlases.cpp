// The notes' skins: the falling arrows, their hold pieces and ends, the
// receptors with their pressed and hit looks, the hit splashes, the pixel
// sheets, and the hurt forms of all of them.
//
// The game shifts these colours at draw time by the player's colour
// setting, which is no shift by default, so every picture is drawn in its
// lane's own colour. The splash atlas names its clips by colour words that
// do not match the lanes (lane 0 plays "note splash green"): each clip is
// drawn in the colour of the lane that plays it.
#include "Families.h"

#include "Canvas.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content {

namespace {

struct Palette {
    uint32_t fill, dark, light;
};
// Lanes 0-3: left, down, up, right.
constexpr std::array<Palette, 4> kLanes = {{{0xFFB05CD6, 0xFF4A1F63, 0xFFE7C6F5},
                                            {0xFF2FC8F0, 0xFF0E4C66, 0xFFC4F1FC},
                                            {0xFF3AD65A, 0xFF145C24, 0xFFC9F6D2},
                                            {0xFFF0504A, 0xFF6A1A17, 0xFFFCCCC9}}};
// The hurt skin: near-black arrows with a red rim, whatever the lane.
constexpr Palette kHurt{0xFF2A1420, 0xFFB3122E, 0xFF7A2A3C};
constexpr Palette kReceptor{0xFF87A3AD, 0xFF2C3A40, 0xFFD6E2E6};

constexpr std::array<const char*, 4> kColorWords = {"purple", "blue", "green", "red"};
constexpr std::array<const char*, 4> kDirections = {"left", "down", "up", "right"};
constexpr std::array<const char*, 4> kArrowNames = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
constexpr std::array<const char*, 4> kHoldEnds = {"pruple end hold", "blue hold end", "green hold end",
                                                  "red hold end"};
// The splash clip words by lane (see the top of the file).
constexpr std::array<const char*, 4> kSplashWords = {"green", "red", "purple", "blue"};

constexpr int kArrow = 154;  // side of an arrow frame
constexpr int kConfirm = 226; // side of a hit receptor's frame (room for the glow)
constexpr int kSplash = 210;
constexpr int kHoldW = 50, kHoldH = 44, kEndH = 64;

uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int s) {
        const double va = (a >> s) & 0xFF, vb = (b >> s) & 0xFF;
        return uint32_t(std::lround(va + (vb - va) * t)) << s;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// An arrow pointing up in unit coordinates, turned to the lane's direction.
using Points = std::vector<std::pair<double, double>>;
const Points kArrowShape = {{0.5, 0.06}, {0.94, 0.5}, {0.67, 0.5}, {0.67, 0.94},
                            {0.33, 0.94}, {0.33, 0.5}, {0.06, 0.5}};

std::pair<double, double> turn(double u, double v, int lane) {
    switch (lane) {
    case 0: return {v, 1 - u};     // left
    case 1: return {1 - u, 1 - v}; // down
    case 3: return {1 - v, u};     // right
    default: return {u, v};        // up
    }
}

// Signed distance to a polygon (negative inside, even-odd).
double polygonDistance(const Points& p, double x, double y) {
    double best = 1e9;
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        best = std::min(best, segmentDistance(x, y, p[j].first, p[j].second, p[i].first, p[i].second));
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            inside = !inside;
    }
    return inside ? -best : best;
}

// The arrow of a lane scaled to `size` pixels and centred at (cx, cy).
Points arrowAt(int lane, double cx, double cy, double size) {
    Points out;
    for (auto [u, v] : kArrowShape) {
        auto [tu, tv] = turn(u, v, lane);
        out.push_back({cx + (tu - 0.5) * size, cy + (tv - 0.5) * size});
    }
    return out;
}

void drawArrow(Canvas& c, int lane, double cx, double cy, double size, const Palette& p) {
    const Points shape = arrowAt(lane, cx, cy, size);
    const double rim = size * 0.05;
    c.fill(p.dark, [&](double x, double y) { return polygonDistance(shape, x, y) - rim; });
    c.fill(p.fill, [&](double x, double y) { return polygonDistance(shape, x, y); });
    const Points inner = arrowAt(lane, cx, cy, size * 0.45);
    c.fill(mix(p.fill, p.light, 0.6), [&](double x, double y) { return polygonDistance(inner, x, y); });
}

int arrowFrame(SparrowAtlas& atlas, int lane, const Palette& p, double scale = 1) {
    Canvas c(kArrow, kArrow);
    drawArrow(c, lane, kArrow / 2.0, kArrow / 2.0, (kArrow - 20) * scale, p);
    return atlas.addRegion(std::move(c));
}

// A hit receptor: the arrow in full colour inside a ring of light that
// fades over the clip.
int confirmFrame(SparrowAtlas& atlas, int lane, const Palette& p, int step, int steps) {
    Canvas c(kConfirm, kConfirm);
    const double t = double(step) / steps, centre = kConfirm / 2.0;
    const double radius = 80 + 26 * t;
    c.fill(mix(p.light, 0x00FFFFFF, t * 0.8), [&](double x, double y) {
        return std::abs(std::hypot(x - centre, y - centre) - radius) - (14 - 8 * t);
    });
    drawArrow(c, lane, centre, centre, (kArrow - 20) * (1.06 - 0.04 * t), {p.light, p.dark, 0xFFFFFFFF});
    return atlas.addRegion(std::move(c));
}

int holdFrame(SparrowAtlas& atlas, const Palette& p, bool end) {
    Canvas c(kHoldW, end ? kEndH : kHoldH);
    const double h = c.height();
    auto bar = [&](double x, double y, double grow) {
        if (!end) return std::abs(x - kHoldW / 2.0) - (17 + grow);
        return roundedBoxDistance(x, y, kHoldW / 2.0 - 17 - grow, -20, 34 + 2 * grow, h + 20 - 6 + grow, 17 + grow);
    };
    c.fill(p.dark, [&](double x, double y) { return bar(x, y, 4); });
    c.fill(p.fill, [&](double x, double y) { return bar(x, y, 0); });
    c.fill(mix(p.fill, p.light, 0.5), [&](double x, double y) { return std::abs(x - kHoldW / 2.0 + 5) - 4; });
    return atlas.addRegion(std::move(c));
}

void noteAtlas(Output& out, const std::string& key, bool hurt) {
    SparrowAtlas atlas;
    for (int lane = 0; lane < 4; ++lane) {
        const Palette& p = hurt ? kHurt : kLanes[size_t(lane)];
        const std::string word = kColorWords[size_t(lane)];
        atlas.addSequence(word, {arrowFrame(atlas, lane, p)});
        atlas.addSequence(word + " hold piece", {holdFrame(atlas, p, false)});
        atlas.addSequence(kHoldEnds[size_t(lane)], {holdFrame(atlas, p, true)});

        atlas.addSequence(kArrowNames[size_t(lane)], {arrowFrame(atlas, lane, hurt ? kHurt : kReceptor)});
        const Palette pressed{mix(p.fill, kReceptor.fill, 0.45), p.dark, p.light};
        std::vector<int> press, confirm;
        for (int i = 0; i < 4; ++i) press.push_back(arrowFrame(atlas, lane, pressed, 0.88 + 0.03 * i));
        for (int i = 0; i < 4; ++i) confirm.push_back(confirmFrame(atlas, lane, p, i, 4));
        const std::string dir = kDirections[size_t(lane)];
        atlas.addSequence(dir + " press", press);
        atlas.addSequence(dir + " confirm", confirm);
    }
    atlas.write(out, key);
}

// A splash: variant 1 a widening ring of drops, variant 2 a burst of rays.
int splashFrame(SparrowAtlas& atlas, const Palette& p, int variant, int step) {
    Canvas c(kSplash, kSplash);
    const double centre = kSplash / 2.0, t = (step + 1) / 4.0;
    const uint32_t colour = mix(p.fill, p.fill & 0x00FFFFFF, t * t * 0.7);
    const int drops = variant == 1 ? 8 : 6;
    for (int k = 0; k < drops; ++k) {
        const double a = (k + (variant == 1 ? 0.0 : 0.5)) * 2 * M_PI / drops;
        const double r0 = 30 + 60 * t, r1 = r0 + (variant == 1 ? 6 : 30 * (1 - t) + 6);
        const double ax = centre + std::cos(a) * r0, ay = centre + std::sin(a) * r0;
        const double bx = centre + std::cos(a) * r1, by = centre + std::sin(a) * r1;
        const double width = (variant == 1 ? 16 : 9) * (1 - 0.6 * t);
        c.fill(colour, [&](double x, double y) { return segmentDistance(x, y, ax, ay, bx, by) - width; });
    }
    return atlas.addRegion(std::move(c));
}

void splashAtlas(Output& out, const std::string& key, bool hurt) {
    SparrowAtlas atlas;
    for (int lane = 0; lane < 4; ++lane) {
        Palette p = kLanes[size_t(lane)];
        if (hurt) p.fill = mix(p.fill, kHurt.dark, 0.6);
        for (int variant = 1; variant <= 2; ++variant) {
            std::vector<int> frames;
            for (int i = 0; i < 4; ++i) frames.push_back(splashFrame(atlas, p, variant, i));
            atlas.addSequence(std::string("note splash ") + kSplashWords[size_t(lane)] + " " + std::to_string(variant),
                              frames);
        }
    }
    atlas.write(out, key);
}

// Pixel sheets: no smoothing, one colour per pixel, drawn at pixel centres.
void pixelFill(Canvas& c, int ox, int oy, int w, int h, uint32_t argb,
               const std::function<bool(double, double)>& inside) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x + 0.5, y + 0.5)) c.set(ox + x, oy + y, argb);
}

constexpr int kPixel = 17;              // a pixel arrow's frame
constexpr int kEndW = 7, kEndRowH = 6;  // a pixel hold frame

void pixelArrow(Canvas& c, int col, int row, int lane, const Palette& p, double scale) {
    const Points shape = arrowAt(lane, kPixel / 2.0, kPixel / 2.0, (kPixel - 1) * scale);
    const int ox = col * kPixel, oy = row * kPixel;
    pixelFill(c, ox, oy, kPixel, kPixel, p.dark, [&](double x, double y) { return polygonDistance(shape, x, y) < 1; });
    pixelFill(c, ox, oy, kPixel, kPixel, p.fill, [&](double x, double y) { return polygonDistance(shape, x, y) < 0; });
}

// Rows: receptors, notes, pressed, hit, hit fading (4 × 5 frames).
void pixelNotes(Output& out, const std::string& key, bool hurt) {
    Canvas c(4 * kPixel, 5 * kPixel);
    for (int lane = 0; lane < 4; ++lane) {
        const Palette& p = hurt ? kHurt : kLanes[size_t(lane)];
        pixelArrow(c, lane, 0, lane, hurt ? kHurt : kReceptor, 0.9);
        pixelArrow(c, lane, 1, lane, p, 0.9);
        pixelArrow(c, lane, 2, lane, {mix(p.fill, kReceptor.fill, 0.45), p.dark, p.light}, 0.8);
        pixelArrow(c, lane, 3, lane, {p.light, p.dark, p.light}, 1.0);
        pixelArrow(c, lane, 4, lane, {p.fill, p.light, p.light}, 0.95);
    }
    out.write("images/pixelUI/" + key + ".png", c.png());
}

// Rows: hold pieces, hold ends (4 × 2 frames of 7 × 6).
void pixelEnds(Output& out, const std::string& key, bool hurt) {
    Canvas c(4 * kEndW, 2 * kEndRowH);
    for (int lane = 0; lane < 4; ++lane) {
        const Palette& p = hurt ? kHurt : kLanes[size_t(lane)];
        const int ox = lane * kEndW;
        pixelFill(c, ox, 0, kEndW, kEndRowH, p.dark, [](double x, double) { return x > 1 && x < 6; });
        pixelFill(c, ox, 0, kEndW, kEndRowH, p.fill, [](double x, double) { return x > 2 && x < 5; });
        pixelFill(c, ox, kEndRowH, kEndW, kEndRowH, p.dark,
                  [](double x, double y) { return x > 1 && x < 6 && !(y > 4 && (x < 3 || x > 5)); });
        pixelFill(c, ox, kEndRowH, kEndW, kEndRowH, p.fill, [](double x, double y) { return x > 2 && x < 5 && y < 4.5; });
    }
    out.write("images/pixelUI/" + key + "ENDS.png", c.png());
}

} // namespace

void noteAtlases(Output& out) {
    for (bool hurt : {false, true}) {
        const std::string prefix = hurt ? "HURT" : "";
        noteAtlas(out, prefix + "NOTE_assets", hurt);
        splashAtlas(out, prefix + "noteSplashes", hurt);
        pixelNotes(out, prefix + "NOTE_assets", hurt);
        pixelEnds(out, prefix + "NOTE_assets", hurt);
    }
}

} // namespace content
