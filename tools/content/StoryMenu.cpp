// The story menu's pictures: the lock and difficulty arrows' atlas
// ("campaign_menu_UI_assets"), each default week's title
// ("storymenu/<week>") and background ("menubackgrounds/menu_<name>"), the
// difficulty pictures (at most 308 pixels wide, the room between the
// arrows), the track list's label, and the three menu characters with
// their atlases and files (the player's has a confirm animation of its own;
// the opponent's names its idle as its confirm, so it has none).
#include "Families.h"

#include "Canvas.h"
#include "Figure.h"
#include "FontFace.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr uint32_t kInk = 0xFF1B1430;
constexpr int kDifficultyRoom = 308;

// A padlock: a shackle over a rounded body with a keyhole.
Canvas lockPicture() {
    Canvas c(48, 60);
    c.fill(0xFF3A3A48, [](double x, double y) {
        if (y > 30) return 99.0;
        return std::abs(std::hypot(x - 24, y - 24) - 12) - 4;
    });
    c.fill(0xFFE8C04A, [](double x, double y) { return roundedBoxDistance(x, y, 4, 26, 40, 32, 6); });
    c.fill(kInk, [](double x, double y) {
        return std::min(circle(x, y, 24, 38, 5), roundedBoxDistance(x, y, 22, 38, 4, 12, 1));
    });
    return c;
}

// An arrow pointing left or right; a pressed one is smaller and darker.
Canvas arrowPicture(bool left, double shrink, uint32_t fill) {
    const int w = 50, h = 76;
    Canvas c(w, h);
    const double inset = shrink * 6;
    const double tipX = left ? 4 + inset : w - 4 - inset, backX = left ? w - 6 - inset : 6 + inset;
    const double top = 4 + inset, bottom = h - 4 - inset, mid = h / 2.0;
    auto triangle = [=](double x, double y) {
        const double d1 = segmentDistance(x, y, tipX, mid, backX, top);
        const double d2 = segmentDistance(x, y, backX, top, backX, bottom);
        const double d3 = segmentDistance(x, y, backX, bottom, tipX, mid);
        const double edge = std::min({d1, d2, d3});
        // Inside when between the two slanted edges and behind the tip.
        const double t = (x - tipX) / (backX - tipX);
        const bool inside = t >= 0 && t <= 1 && std::abs(y - mid) <= t * (mid - top);
        return inside ? -edge : edge;
    };
    c.fill(kInk, [&](double x, double y) { return triangle(x, y) - 3; });
    c.fill(fill, triangle);
    return c;
}

void uiAtlas(Output& out) {
    SparrowAtlas atlas;
    atlas.addSequence("lock", {atlas.addRegion(lockPicture())});
    for (bool left : {true, false}) {
        const std::string side = left ? "left" : "right";
        atlas.addSequence("arrow " + side, {atlas.addRegion(arrowPicture(left, 0, 0xFFFFFFFF))});
        std::vector<int> pushed;
        for (double shrink : {1.0, 0.6, 0.3}) pushed.push_back(atlas.addRegion(arrowPicture(left, shrink, 0xFFC8C8D8)));
        atlas.addSequence("arrow push " + side, pushed);
    }
    atlas.write(out, "campaign_menu_UI_assets");
}

// Text no wider than `room`: the largest size from `size` down that fits.
Canvas fittedText(const char* font, int size, const TextLook& look, const std::string& text, int room) {
    for (; size > 8; size -= 4) {
        const Face face(font, size);
        Canvas c = outlinedText(face, look, text);
        if (c.width() <= room) return c;
    }
    throw std::runtime_error("\"" + text + "\" does not fit in " + std::to_string(room) + " pixels");
}

// A week's backdrop for the band: a sky gradient, a floor and a few lamps.
Canvas weekBackground(uint32_t skyTop, uint32_t skyBottom, uint32_t floor) {
    const int w = 1280, h = 386;
    Canvas c(w, h);
    auto mix = [](uint32_t a, uint32_t b, double t) {
        uint32_t o = 0;
        for (int s = 0; s < 32; s += 8) {
            const double x = (a >> s) & 0xFF, y = (b >> s) & 0xFF;
            o |= uint32_t(std::lround(x + (y - x) * t)) << s;
        }
        return o;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x, y, y < 300 ? mix(skyTop, skyBottom, y / 300.0) : floor);
    for (double lx : {160.0, 640.0, 1120.0})
        c.fill(0x70FFF4C0, [=](double x, double y) { return circle(x, y, lx, 60, 34); }, int(lx) - 40, 20,
               int(lx) + 40, 100);
    return c;
}

// A menu character: an idle bob and, for the player, both arms raised.
void menuCharacter(Output& out, const std::string& name, const std::string& image, const Palette& p,
                   const std::string& idle, const std::string& confirm, bool facingLeft) {
    SparrowAtlas atlas;
    std::vector<int> bob;
    for (int i = 0; i < 4; ++i) {
        Pose pose;
        pose.lift = -4 * std::sin(3.14159265358979323846 * i / 4);
        pose.facingLeft = facingLeft;
        bob.push_back(atlas.addRegion(figure(p, pose)));
    }
    atlas.addSequence(idle, bob);
    if (confirm != idle) {
        std::vector<int> cheer;
        for (double lift : {6.0, 12.0, 10.0}) {
            Pose pose;
            pose.bothArmsUp = true, pose.lift = lift, pose.facingLeft = facingLeft;
            cheer.push_back(atlas.addRegion(figure(p, pose)));
        }
        atlas.addSequence(confirm, cheer);
    }
    atlas.write(out, "menucharacters/" + image);
    out.write("images/menucharacters/" + name + ".json",
              "{\n\t\"image\": \"" + image + "\",\n\t\"scale\": 1.5,\n\t\"position\": [0, -40],\n\t\"idle_anim\": \"" +
                  idle + "\",\n\t\"confirm_anim\": \"" + confirm + "\",\n\t\"flipX\": false\n}\n");
}

} // namespace

void storyMenu(Output& out) {
    uiAtlas(out);

    const TextLook title{8, 0xFFFFFFFF, kInk};
    for (const char* week : {"week1", "week2"}) {
        const std::string label = std::string("WEEK ") + week[4];
        out.write(std::string("images/storymenu/") + week + ".png",
                  outlinedText(Face(TAMBLO_GLYPH_FONT_BOLD, 72), title, label).png());
    }
    out.write("images/menubackgrounds/menu_stage.png", weekBackground(0xFF3E2F6E, 0xFF8F5FA8, 0xFF4A3A3A).png());
    out.write("images/menubackgrounds/menu_dusk.png", weekBackground(0xFF1F2A5C, 0xFFE0784A, 0xFF2E2434).png());

    const struct {
        const char* key;
        const char* label;
        uint32_t fill;
    } difficulties[] = {{"easy", "EASY", 0xFF6BE07A}, {"normal", "NORMAL", 0xFFFFE066}, {"hard", "HARD", 0xFFFF5A6E}};
    for (const auto& d : difficulties)
        out.write(std::string("images/menudifficulties/") + d.key + ".png",
                  fittedText(TAMBLO_GLYPH_FONT_BOLD, 72, {6, d.fill, kInk}, d.label, kDifficultyRoom).png());
    out.write("images/Menu_Tracks.png",
              outlinedText(Face(TAMBLO_GLYPH_FONT_BOLD, 44), {5, 0xFFE55777, kInk}, "TRACKS").png());

    menuCharacter(out, "dad", "Menu_Dad", kOpponentPalette, "M Dad Idle", "M Dad Idle", false);
    menuCharacter(out, "bf", "Menu_BF", kPlayerPalette, "M BF Idle", "M bf HEY", true);
    menuCharacter(out, "gf", "Menu_GF", kCompanionPalette, "M GF Idle", "M GF Idle", false);
}

} // namespace content
