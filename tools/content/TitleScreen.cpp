// The title screen: the bumping logo, the dancer on her speaker, the
// press-enter prompt, the picture of the intro's fourth line, the layout
// file placing them, the intro's text pairs, the menu music and the
// developers' jingles.
//
// The logo bumps by drawing one picture smaller frame by frame inside a
// frame of fixed size, so the sprite's origin never moves. The dancer's 31
// frames are cut by index into two dances: 30 then 0-14 sway left and back,
// 15-29 sway right and back.
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kInk = 0xFF1B1B2F;

double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// `source` drawn at `scale` about the centre of a canvas of the same size
// (bilinear samples; what falls outside is transparent).
Canvas scaledAboutCentre(const Canvas& source, double scale) {
    Canvas c(source.width(), source.height());
    const double cx = source.width() / 2.0, cy = source.height() / 2.0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double sx = (x + 0.5 - cx) / scale + cx - 0.5, sy = (y + 0.5 - cy) / scale + cy - 0.5;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            double acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int px = x0 + (k & 1), py = y0 + (k >> 1);
                if (px < 0 || py < 0 || px >= source.width() || py >= source.height()) continue;
                const double w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const uint32_t p = source.get(px, py);
                const double a = double(p >> 24) / 255.0;
                // Premultiplied while mixing, so transparent texels add no colour.
                acc[0] += w * a;
                for (int ch = 0; ch < 3; ++ch) acc[ch + 1] += w * a * double((p >> (16 - 8 * ch)) & 0xFF);
            }
            if (acc[0] <= 0) continue;
            uint32_t out = uint32_t(std::lround(std::clamp(acc[0], 0.0, 1.0) * 255)) << 24;
            for (int ch = 0; ch < 3; ++ch)
                out |= uint32_t(std::clamp(std::lround(acc[ch + 1] / acc[0]), 0L, 255L)) << (16 - 8 * ch);
            c.set(x, y, out);
        }
    return c;
}

// --- the logo -----------------------------------------------------------------------------

void logo(Output& out) {
    const Face face(TAMBLO_GLYPH_FONT_BOLD, 150);
    const Canvas word = outlinedText(face, {10, 0xFFFFD23F, kInk}, "TAMBLO");
    const int w = word.width() + 80, h = word.height() + 120;
    Canvas plate(w, h);
    // A tilted band behind the word, and a ring of beat dots along it.
    plate.fill(0xFF2E86DE, [&](double x, double y) {
        const double u = (x - w / 2.0) * std::cos(0.06) + (y - h / 2.0) * std::sin(0.06);
        const double v = -(x - w / 2.0) * std::sin(0.06) + (y - h / 2.0) * std::cos(0.06);
        return roundedBoxDistance(u, v, -w / 2.0 + 20, -h / 2.0 + 40, w - 40, h - 80, 40);
    });
    for (int i = 0; i < 8; ++i) {
        const double dx = 60 + (w - 120) * i / 7.0;
        plate.fill(i % 4 == 0 ? 0xFFFF5E8A : 0xFFFFFFFF,
                   [&](double x, double y) { return circle(x, y, dx, h - 58 + 0.06 * (dx - w / 2.0), 9); });
    }
    for (int y = 0; y < word.height(); ++y)
        for (int x = 0; x < word.width(); ++x) {
            const uint32_t p = word.get(x, y);
            if (p >> 24)
                plate.blend(40 + x, 50 + y, p | 0xFF000000u, double(p >> 24) / 255.0);
        }

    SparrowAtlas atlas;
    std::vector<int> bump;
    // A quick swell on the beat, then back to rest.
    for (double scale : {1.0, 0.97, 0.95, 0.94, 0.935, 0.93, 0.93}) bump.push_back(atlas.addRegion(scaledAboutCentre(plate, scale)));
    atlas.addSequence("logo bumpin", bump);
    atlas.write(out, "logoBumpin");
}

// --- the dancer -----------------------------------------------------------------------------

constexpr int kDancerW = 400, kDancerH = 520;

// `lean` moves the upper body sideways (pixels), `bob` lowers it.
Canvas dancer(double lean, double bob) {
    Canvas c(kDancerW, kDancerH);
    const double mid = kDancerW / 2.0;
    // The speaker she sits on.
    c.fill(0xFF2B2B3A, [&](double x, double y) { return roundedBoxDistance(x, y, 70, 330, 260, 185, 16); });
    for (double cy : {385.0, 465.0}) {
        c.fill(0xFF151520, [&](double x, double y) { return circle(x, y, mid, cy, 34); });
        c.fill(0xFF4A4A60, [&](double x, double y) { return circle(x, y, mid, cy, 14); });
    }
    const double hip = 320 + bob * 0.4, shoulder = 200 + bob, headY = 140 + bob;
    const double top = mid + lean;
    // Legs hang over the front of the speaker.
    for (double side : {-1.0, 1.0})
        c.fill(0xFFF2C9A0, [&](double x, double y) {
            return std::min(segmentDistance(x, y, mid + side * 28, hip, mid + side * 40, 372),
                            segmentDistance(x, y, mid + side * 40, 372, mid + side * 44, 440)) -
                   13;
        });
    for (double side : {-1.0, 1.0})
        c.fill(0xFF7A1838, [&](double x, double y) { return roundedBoxDistance(x, y, mid + side * 44 - 20, 432, 40, 18, 8); });
    // The dress: wide at the hips, narrow at the shoulders.
    c.fill(0xFFD0305A, [&](double x, double y) {
        if (y < shoulder - 4 || y > hip + 22) return 1.0;
        const double t = (y - shoulder) / (hip + 22 - shoulder);
        const double centre = top + (mid - top) * t;
        const double half = 38 + 40 * t;
        return std::fabs(x - centre) - half;
    });
    // Arms swing the other way from the lean.
    for (double side : {-1.0, 1.0})
        c.fill(0xFFF2C9A0, [&](double x, double y) {
            const double sx = top + side * 36, sy = shoulder + 14;
            return segmentDistance(x, y, sx, sy, sx + side * 30 - lean * 0.5, sy + 80) - 10;
        });
    // Hair behind the head, pigtails either side.
    for (double side : {-1.0, 1.0})
        c.fill(0xFF3B1F2B, [&](double x, double y) {
            return segmentDistance(x, y, top + side * 52, headY - 10, top + side * 70 - lean * 0.3, headY + 70) - 16;
        });
    c.fill(0xFF3B1F2B, [&](double x, double y) { return circle(x, y, top, headY - 6, 58); });
    c.fill(0xFFF2C9A0, [&](double x, double y) { return circle(x, y, top, headY + 8, 48); });
    c.fill(0xFF3B1F2B, [&](double x, double y) {
        return std::max(circle(x, y, top, headY - 8, 52), y - (headY - 14));
    });
    for (double side : {-1.0, 1.0})
        c.fill(0xFF101018, [&](double x, double y) { return circle(x, y, top + side * 17, headY + 10, 6); });
    c.fill(0xFF7A1838, [&](double x, double y) {
        return std::max(circle(x, y, top, headY + 24, 14), (headY + 26) - y);
    });
    return c;
}

void dancerAtlas(Output& out) {
    SparrowAtlas atlas;
    std::vector<int> frames;
    for (int i = 0; i < 31; ++i) {
        // 0-14 sway left and back, 15-29 right and back; 30 stands at rest.
        const double t = (i % 15) / 14.0;
        const double sway = i == 30 ? 0 : std::sin(kPi * t) * (i < 15 ? -22 : 22);
        const double bob = i == 30 ? 0 : 10 * std::sin(kPi * std::min(1.0, t * 2));
        frames.push_back(atlas.addRegion(dancer(sway, bob)));
    }
    atlas.addSequence("gfDance", frames);
    atlas.write(out, "gfDanceTitle");
}

// --- the prompt, the fourth line's picture ----------------------------------------------------

void prompt(Output& out) {
    const Face face(TAMBLO_GLYPH_FONT_BOLD, 64);
    SparrowAtlas atlas;
    // "idle": the words breathe between two blues; "press": they flash.
    const uint32_t idle[] = {0xFF56CCF2, 0xFF6FB6F5, 0xFF8AA0F8, 0xFF6FB6F5};
    std::vector<int> idleFrames, pressFrames;
    for (uint32_t fill : idle) idleFrames.push_back(atlas.addRegion(outlinedText(face, {5, fill, kInk}, "Press Enter to Begin", 900)));
    for (uint32_t fill : {0xFFFFFFFFu, 0xFFFFD23Fu})
        pressFrames.push_back(atlas.addRegion(outlinedText(face, {5, fill, kInk}, "ENTER PRESSED", 900)));
    atlas.addSequence("Press Enter to Begin", idleFrames);
    atlas.addSequence("ENTER PRESSED", pressFrames);
    atlas.write(out, "titleEnter");
}

void starfall(Output& out) {
    const Face face(TAMBLO_GLYPH_FONT_BOLD, 72);
    const Canvas word = outlinedText(face, {4, 0xFFFFFFFF, kInk}, "starfall");
    const int w = std::max(word.width(), 360), h = 190 + word.height();
    Canvas c(w, h);
    // A falling star with its trail.
    c.fill(0x88FFD23F, [&](double x, double y) { return segmentDistance(x, y, 40, 20, w / 2.0, 95) - 10; });
    c.fill(0xFFFFD23F, [&](double x, double y) {
        const double dx = x - w / 2.0, dy = y - 95;
        const double r = std::hypot(dx, dy), a = std::atan2(dy, dx) + kPi / 2;
        const double spike = 0.5 + 0.5 * std::cos(5 * a);
        return r - (32 + 40 * spike * spike);
    });
    for (int y = 0; y < word.height(); ++y)
        for (int x = 0; x < word.width(); ++x)
            if (const uint32_t p = word.get(x, y); p >> 24)
                c.blend((w - word.width()) / 2 + x, 180 + y, p | 0xFF000000u, double(p >> 24) / 255.0);
    out.write("images/starfall_logo.png", c.png());
}

// --- files ------------------------------------------------------------------------------------

void files(Output& out) {
    // Logo top left, dancer on the right, prompt along the bottom; no
    // background picture (black).
    out.write("images/gfDanceTitle.json",
              std::string("{\n\t\"titlex\": -570,\n\t\"titley\": -130,\n\t\"startx\": 190,\n\t\"starty\": 590,\n"
                          "\t\"gfx\": 1160,\n\t\"gfy\": 90,\n\t\"backgroundSprite\": \"none\"\n}\n"));
    // No closing line break: an empty last line would be a pair of its own.
    out.write("data/introText.txt", std::string("count it in--and keep the time\n"
                                                "four lanes--one groove\n"
                                                "left down up right--and again\n"
                                                "tap along--stay in step\n"
                                                "the beat goes on--so do you"));
}

// --- music and jingles ------------------------------------------------------------------------

// A kick: a short low note that drops in pitch.
void kick(sound::Pcm& pcm, double at) {
    sound::addNote(pcm, at, 70, 0.18, 0.8);
    sound::addNote(pcm, at, 140, 0.05, 0.35);
}

void music(Output& out) {
    // 120 beats a minute, 32 beats (16 s), looping: a kick on every beat, a
    // tick between beats, a bass on the bar's notes and a bell tune on top.
    constexpr double kBeat = 0.5;
    constexpr int kBeats = 32;
    sound::Pcm pcm(size_t(kBeats * kBeat * sound::kRate), 0.0);
    const double bass[4] = {110.0, 87.31, 130.81, 98.0};       // A, F, C, G
    const double tune[8] = {659.25, 523.25, 587.33, 523.25, 440.0, 493.88, 523.25, 587.33};
    for (int b = 0; b < kBeats; ++b) {
        const double t = b * kBeat;
        kick(pcm, t);
        sound::addNote(pcm, t + kBeat / 2, 5274, 0.03, 0.12);
        if (b % 2 == 0) sound::addNote(pcm, t, bass[(b / 4) % 4], 0.9, 0.35);
        if (b % 4 != 3) sound::addNote(pcm, t, tune[(b + b / 8) % 8], 0.45, 0.22);
    }
    pcm.resize(size_t(kBeats * kBeat * sound::kRate));
    out.write("music/freakyMenu.ogg", sound::encodeMono(pcm));
}

void jingles(Output& out) {
    struct Tune {
        const char* key;
        std::vector<double> notes;
        double step;
    };
    // Three tunes the reveal waits for, and "jingleLyne", a sting it times.
    const Tune tunes[] = {
        {"jingleMarrow", {523.25, 659.25, 783.99, 1046.5}, 0.22},
        {"jingleVale", {392.0, 493.88, 587.33, 783.99, 587.33}, 0.2},
        {"jingleKest", {880.0, 659.25, 739.99, 987.77}, 0.25},
        {"jingleLyne", {1046.5, 1318.5}, 0.12},
    };
    for (const Tune& tune : tunes) {
        sound::Pcm pcm;
        for (size_t i = 0; i < tune.notes.size(); ++i)
            sound::addNote(pcm, double(i) * tune.step, tune.notes[i], i + 1 == tune.notes.size() ? 0.9 : 0.3, 0.4);
        out.write(std::string("sounds/") + tune.key + ".ogg", sound::encodeMono(pcm));
    }
}

} // namespace

void titleScreen(Output& out) {
    logo(out);
    dancerAtlas(out);
    prompt(out);
    starfall(out);
    files(out);
    music(out);
    jingles(out);
}

} // namespace content
