// The JSON dialogue box's pictures: the speech bubble ("speech_bubble")
// in its two forms (calm and shouted) for a speaker at the side and one in
// the middle, each with its opening; and three portraits under
// images/dialogue/ with their portrait files: "bf" on the left, "dad" on
// the right and "gf" in the centre, each talking (mouth moving) and idle.
//
// Bubble frames all have the bubble's full size, so an opening grows
// inside the same rectangle as the bubble it opens into. The side bubble's
// tail points up to the right: the box mirrors it for a speaker on the
// left. No frame name starts with another animation's prefix (the game
// finds frames by case-exact prefix).
#include "Families.h"

#include "Canvas.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr int kBubbleW = 1100, kBubbleH = 330;
constexpr uint32_t kInk = 0xFF101018, kPaper = 0xFFFFFFFF;

// Signed distance of a point from a triangle (negative inside).
double triangleDistance(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
    const double d = std::min({segmentDistance(px, py, ax, ay, bx, by), segmentDistance(px, py, bx, by, cx, cy),
                               segmentDistance(px, py, cx, cy, ax, ay)});
    auto side = [&](double x0, double y0, double x1, double y1) { return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0); };
    const double s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

// One bubble picture. `grow` (0..1] shrinks it towards its centre for the
// opening; `shout` gives it a jagged rim; `middle` puts the tail in the
// middle instead of at the right.
Canvas bubble(double grow, bool shout, bool middle) {
    Canvas c(kBubbleW, kBubbleH);
    const double cx = kBubbleW / 2.0, cy = kBubbleH / 2.0 + 25;
    const double w = (kBubbleW - 40) * grow, h = (kBubbleH - 90) * grow;
    const double tailX = middle ? cx : cx + w * 0.3;
    auto body = [&](double x, double y) {
        double d = roundedBoxDistance(x, y, cx - w / 2, cy - h / 2, w, h, 60 * grow);
        if (shout) d += 9 * grow * std::sin(std::atan2(y - cy, (x - cx) * h / std::max(w, 1.0)) * 22);
        const double tail = triangleDistance(x, y, tailX - 30 * grow, cy - h / 2 + 10, tailX + 30 * grow,
                                             cy - h / 2 + 10, tailX + (middle ? 0 : 40) * grow, cy - h / 2 - 60 * grow);
        return std::min(d, tail);
    };
    c.fill(kInk, [&](double x, double y) { return body(x, y) - 6; });
    c.fill(kPaper, body);
    return c;
}

// Adds one form's opening (five growing frames) and its resting loop (two
// frames: the full bubble and one a hair larger) to the atlas.
void addForm(SparrowAtlas& atlas, const std::string& loopPrefix, const std::string& openPrefix, bool shout,
             bool middle) {
    std::vector<int> open;
    for (double g : {0.2, 0.45, 0.7, 0.9, 1.0}) open.push_back(atlas.addRegion(bubble(g, shout, middle)));
    atlas.addSequence(openPrefix, open);
    atlas.addSequence(loopPrefix, {open.back(), atlas.addRegion(bubble(0.99, shout, middle))});
}

struct Portrait {
    const char* name;      // portrait file and expression prefix
    const char* image;     // atlas key under images/dialogue/
    const char* side;      // dialogue_pos
    uint32_t hair, skin, shirt;
};

constexpr int kPortraitW = 420, kPortraitH = 480;

// One frame of a portrait: a head and shoulders facing the viewer, the
// mouth opened by `mouth` (0 closed .. 1 wide), the eyes closed on a blink.
Canvas portrait(const Portrait& p, double mouth, bool blink) {
    Canvas c(kPortraitW, kPortraitH);
    const double cx = kPortraitW / 2.0;
    c.fill(kInk, [&](double x, double y) { return roundedBoxDistance(x, y, cx - 170, 330, 340, 170, 70) - 5; });
    c.fill(p.shirt, [&](double x, double y) { return roundedBoxDistance(x, y, cx - 170, 330, 340, 170, 70); });
    c.fill(kInk, [&](double x, double y) { return std::hypot((x - cx) / 1.0, (y - 190) / 1.1) - 135; });
    c.fill(p.skin, [&](double x, double y) { return std::hypot((x - cx) / 1.0, (y - 190) / 1.1) - 130; });
    // Hair over the top of the head.
    c.fill(p.hair, [&](double x, double y) {
        return std::max(std::hypot(x - cx, (y - 170) / 1.1) - 140, y - 120 - 12 * std::sin(x / 14));
    });
    for (double side : {-50.0, 50.0}) {
        if (blink)
            c.fill(kInk, [&](double x, double y) { return segmentDistance(x, y, cx + side - 14, 195, cx + side + 14, 195) - 3; });
        else
            c.fill(kInk, [&](double x, double y) { return std::hypot(x - (cx + side), (y - 192) / 1.4) - 11; });
    }
    const double open = 4 + 26 * mouth;
    c.fill(kInk, [&](double x, double y) { return std::hypot((x - cx) / 2.2, (y - 262) / (open / 12)) - 12; });
    return c;
}

void writePortrait(Output& out, const Portrait& p) {
    SparrowAtlas atlas;
    const std::string talk = std::string(p.name) + " talk", idle = std::string(p.name) + " idle";
    std::vector<int> talking;
    for (double m : {0.2, 0.8, 1.0, 0.5}) talking.push_back(atlas.addRegion(portrait(p, m, false)));
    atlas.addSequence(talk, talking);
    atlas.addSequence(idle, {atlas.addRegion(portrait(p, 0, false)), atlas.addRegion(portrait(p, 0, true))});
    atlas.write(out, std::string("dialogue/") + p.image);

    const std::string json = std::string("{\n\t\"image\": \"") + p.image + "\",\n\t\"dialogue_pos\": \"" + p.side +
                             "\",\n\t\"no_antialiasing\": false,\n\t\"position\": [0, 0],\n\t\"scale\": 1,\n"
                             "\t\"animations\": [\n\t\t{\n\t\t\t\"anim\": \"talk\",\n\t\t\t\"loop_name\": \"" +
                             talk + "\",\n\t\t\t\"loop_offsets\": [0, 0],\n\t\t\t\"idle_name\": \"" + idle +
                             "\",\n\t\t\t\"idle_offsets\": [0, 0]\n\t\t}\n\t]\n}\n";
    out.write(std::string("images/dialogue/") + p.name + ".json", json);
}

} // namespace

void dialogue(Output& out) {
    SparrowAtlas atlas;
    addForm(atlas, "speech bubble normal", "Speech Bubble Normal Open", false, false);
    addForm(atlas, "AHH speech bubble", "speech bubble loud open", true, false);
    addForm(atlas, "speech bubble middle", "Speech Bubble Middle Open", false, true);
    addForm(atlas, "AHH Speech Bubble middle", "speech bubble Middle loud open", true, true);
    atlas.write(out, "speech_bubble");

    const Portrait portraits[] = {
        {"bf", "bfTalk", "left", 0xFF2F6FD8, 0xFFF6D7B8, 0xFFE04848},
        {"dad", "dadTalk", "right", 0xFF2A1A3A, 0xFFE9C7E8, 0xFF7A3FA8},
        {"gf", "gfTalk", "center", 0xFFB8262F, 0xFFF8DCC6, 0xFF3A3A48},
    };
    for (const Portrait& p : portraits) writePortrait(out, p);
}

} // namespace content
