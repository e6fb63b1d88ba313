// The school songs' text dialogue box: its three pixel bubbles (calm,
// angry and the spirit's), the two portraits that play their entrance,
// the pointing hand, the spirit's face, the two tunes that play under the
// box ("Lunchbox", "LunchboxScary") and its sounds ("ANGRY_TEXT_BOX",
// "pixelText", "clickText").
//
// The game scales these pictures by about 5.4 with smoothing off, so they
// are drawn small. A bubble's opening frames are named prefix +
// " instance 1" + a four-digit number; the frame it rests on is one of
// them (number 4, or 11 for the spirit's bubble).
#include "Families.h"

#include "Canvas.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr int kBoxW = 224, kBoxH = 120;
constexpr uint32_t kOutline = 0xFF2B1B1E;

struct BubbleStyle {
    const char* key;
    const char* prefix;
    int frames; // the last one is the resting bubble
    uint32_t paper, rim;
    bool jagged;
};

// The bubble grown to `grow` of its size inside the fixed frame, resting
// along the bottom of the frame.
Canvas pixelBubble(const BubbleStyle& style, double grow) {
    Canvas c(kBoxW, kBoxH);
    const double w = 210 * grow, h = 48 * grow;
    const double cx = kBoxW / 2.0, cy = kBoxH - 4 - 24;
    auto body = [&](double x, double y) {
        double d = roundedBoxDistance(x, y, cx - w / 2, cy - h / 2, w, h, 6 * grow);
        if (style.jagged) d += 1.5 * std::sin(x * 0.9) * std::sin(y * 0.7) * grow;
        return d;
    };
    c.fill(kOutline, [&](double x, double y) { return body(x, y) - 2; });
    c.fill(style.rim, [&](double x, double y) { return body(x, y) - 1; });
    c.fill(style.paper, body);
    return c;
}

void writeBubble(Output& out, const BubbleStyle& style) {
    SparrowAtlas atlas;
    std::vector<int> frames;
    for (int i = 0; i < style.frames; ++i)
        frames.push_back(atlas.addRegion(pixelBubble(style, 0.15 + 0.85 * double(i) / (style.frames - 1))));
    atlas.addSequence(std::string(style.prefix) + " instance 1", frames);
    atlas.write(out, std::string("weeb/pixelUI/") + style.key);
}

constexpr int kFaceW = 64, kFaceH = 60;

// A head and shoulders stepping in from below: `rise` 0 (just a head top
// at the bottom) to 1 (in place).
Canvas pixelPortrait(uint32_t hair, uint32_t skin, uint32_t shirt, double rise) {
    Canvas c(kFaceW, kFaceH);
    const double dy = (1 - rise) * 30;
    const double cx = kFaceW / 2.0;
    c.fill(shirt, [&](double x, double y) { return roundedBoxDistance(x, y, cx - 22, 44 + dy, 44, 20, 5); });
    c.fill(skin, [&](double x, double y) { return std::hypot(x - cx, y - (26 + dy)) - 15; });
    c.fill(hair, [&](double x, double y) { return std::max(std::hypot(x - cx, y - (24 + dy)) - 17, y - (20 + dy)); });
    for (double side : {-6.0, 6.0})
        c.fill(kOutline, [&](double x, double y) { return std::hypot(x - (cx + side), y - (27 + dy)) - 1.6; });
    return c;
}

void writePortrait(Output& out, const std::string& key, const std::string& prefix, uint32_t hair, uint32_t skin,
                   uint32_t shirt) {
    SparrowAtlas atlas;
    std::vector<int> frames;
    for (double rise : {0.25, 0.5, 0.75, 1.0}) frames.push_back(atlas.addRegion(pixelPortrait(hair, skin, shirt, rise)));
    atlas.addSequence(prefix, frames);
    atlas.write(out, "weeb/" + key);
}

// A white glove pointing right, 12 × 10.
Canvas hand() {
    Canvas c(12, 10);
    c.fill(kOutline, [](double x, double y) { return roundedBoxDistance(x, y, 0.5, 2.5, 8, 7, 2) - 0.5; });
    c.fill(kOutline, [](double x, double y) { return roundedBoxDistance(x, y, 6, 3.5, 6, 2.5, 1) - 0.5; });
    c.fill(0xFFFFFFFF, [](double x, double y) { return roundedBoxDistance(x, y, 1.5, 3.5, 6, 5, 1.5); });
    c.fill(0xFFFFFFFF, [](double x, double y) { return roundedBoxDistance(x, y, 6.5, 4, 4.5, 1.5, 0.5); });
    return c;
}

// The spirit's pale face staring forward, 48 × 52.
Canvas spiritFace() {
    Canvas c(48, 52);
    c.fill(0xFFE8E0F0, [](double x, double y) { return std::hypot((x - 24) / 0.85, y - 26) - 22; });
    for (double side : {-9.0, 9.0})
        c.fill(0xFF8A0F1E, [&](double x, double y) { return std::hypot(x - (24 + side), (y - 24) / 1.5) - 3.5; });
    c.fill(kOutline, [](double x, double y) { return segmentDistance(x, y, 16, 38, 32, 38) - 1.2; });
    return c;
}

// A loop of `beats` beats: a bass note every other beat, a tune on the
// others. Minor and slower for the scary form.
sound::Pcm lunchbox(bool scary) {
    const double beat = scary ? 0.6 : 0.4;
    const int beats = 32;
    const std::vector<double> tune = scary ? std::vector<double>{220.0, 261.63, 246.94, 207.65, 220.0, 174.61, 164.81, 207.65}
                                           : std::vector<double>{523.25, 587.33, 659.25, 783.99, 659.25, 587.33, 523.25, 392.0};
    const std::vector<double> bass = scary ? std::vector<double>{55.0, 51.91, 49.0, 51.91}
                                           : std::vector<double>{130.81, 174.61, 196.0, 130.81};
    sound::Pcm pcm;
    for (int b = 0; b < beats; ++b) {
        const double t = b * beat;
        if (b % 2 == 0) sound::addNote(pcm, t, bass[size_t(b / 8) % bass.size()], beat * 1.8, scary ? 0.4 : 0.3);
        sound::addNote(pcm, t, tune[size_t(b) % tune.size()], beat * 0.9, scary ? 0.18 : 0.22);
    }
    pcm.resize(size_t(beats * beat * sound::kRate));
    return pcm;
}

} // namespace

void pixelDialogue(Output& out) {
    const BubbleStyle bubbles[] = {
        {"dialogueBox-pixel", "Text Box Appear", 5, 0xFFF8F0E0, 0xFFD89494, false},
        {"dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 5, 0xFFFFE8E0, 0xFFE03A3A, true},
        {"dialogueBox-evil", "Spirit Textbox spawn", 12, 0xFF201020, 0xFF8A0F1E, true},
    };
    for (const BubbleStyle& b : bubbles) writeBubble(out, b);
    writePortrait(out, "senpaiPortrait", "Senpai Portrait Enter", 0xFFF2B84B, 0xFFF8D8C0, 0xFF4A6FB0);
    writePortrait(out, "bfPortrait", "Boyfriend portrait enter", 0xFF2F6FD8, 0xFFF6D7B8, 0xFFE04848);

    out.write("images/weeb/pixelUI/hand_textbox.png", hand().png());
    out.write("images/weeb/spiritFaceForward.png", spiritFace().png());

    out.write("music/Lunchbox.ogg", sound::encodeMono(lunchbox(false)));
    out.write("music/LunchboxScary.ogg", sound::encodeMono(lunchbox(true)));
    // A letter's click, the click of a line moving on, and the angry
    // bubble's thump.
    sound::Pcm letter;
    sound::addNote(letter, 0, 1567.98, 0.03, 0.3);
    out.write("sounds/pixelText.ogg", sound::encodeMono(letter));
    sound::Pcm click;
    sound::addNote(click, 0, 1046.5, 0.05, 0.4);
    sound::addNote(click, 0.03, 1396.91, 0.06, 0.3);
    out.write("sounds/clickText.ogg", sound::encodeMono(click));
    sound::Pcm thump;
    sound::addNote(thump, 0, 82.41, 0.5, 0.6);
    sound::addNote(thump, 0, 87.31, 0.45, 0.5);
    sound::addNote(thump, 0.02, 329.63, 0.2, 0.3);
    out.write("sounds/ANGRY_TEXT_BOX.ogg", sound::encodeMono(thump));
}

} // namespace content
