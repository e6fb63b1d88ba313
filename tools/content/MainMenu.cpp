// The main menu's pictures and its scroll sound: the menu backgrounds (warm,
// magenta for the confirmation flicker and the options hub, blue for the
// options pages, and a grey one the other menus tint)
// and one atlas per entry, whose "selected" frames are wider than the idle
// ones, and "scrollMenu".
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr uint32_t kInk = 0xFF1B1430;

uint32_t mix(uint32_t from, uint32_t to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// A background a little larger than the screen: a vertical gradient crossed
// by soft diagonal bands, with a few rings.
Canvas backdrop(uint32_t top, uint32_t bottom, uint32_t band) {
    const int w = 1440, h = 810;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double wave = 0.5 + 0.5 * std::sin((x + y * 0.6) / 70.0);
            c.set(x, y, mix(mix(top, bottom, double(y) / h), band, 0.18 * wave * wave));
        }
    const struct {
        double x, y, r;
    } rings[] = {{220, 180, 120}, {1180, 260, 170}, {380, 640, 90}, {1020, 660, 60}, {720, 120, 45}};
    for (const auto& ring : rings)
        c.fill(mix(band, 0xFFFFFFFF, 0.3) & 0x60FFFFFF,
               [&](double px, double py) { return std::abs(std::hypot(px - ring.x, py - ring.y) - ring.r) - 6; },
               int(ring.x - ring.r - 8), int(ring.y - ring.r - 8), int(ring.x + ring.r + 8), int(ring.y + ring.r + 8));
    return c;
}

// "<name>0000"... (idle, a slow shimmer) and "<name> yes0000"... (selected:
// brighter and 80 pixels wider, so the menu's recentring shows).
void menuItem(Output& out, const Face& face, const std::string& name, const std::string& label) {
    SparrowAtlas atlas;
    std::vector<int> idle, selected;
    int idleWidth = 0;
    for (uint32_t fill : {0xFFF2EEFF, 0xFFE6E0FA, 0xFFF2EEFF}) {
        Canvas frame = outlinedText(face, {6, fill, kInk}, label);
        idleWidth = std::max(idleWidth, frame.width());
        idle.push_back(atlas.addRegion(std::move(frame)));
    }
    for (uint32_t fill : {0xFFFFD23F, 0xFFFFE680, 0xFFFFD23F})
        selected.push_back(atlas.addRegion(outlinedText(face, {10, fill, 0xFF6A2C8C}, label, idleWidth + 80)));
    atlas.addSequence(name, idle);
    atlas.addSequence(name + " yes", selected);
    atlas.write(out, "mainmenu/menu_" + name);
}

} // namespace

void mainMenu(Output& out) {
    out.write("images/menuBG.png", backdrop(0xFFFFC65C, 0xFFF0803C, 0xFFFFF2B0).png());
    out.write("images/menuBGMagenta.png", backdrop(0xFFF06CC8, 0xFFB03A9A, 0xFFFFC8F0).png());
    out.write("images/menuDesat.png", backdrop(0xFFE8E8E8, 0xFFA8A8A8, 0xFFFFFFFF).png());
    // Behind the options pages.
    out.write("images/menuBGBlue.png", backdrop(0xFF5C9CF0, 0xFF2F4FB0, 0xFFB8E0FF).png());

    const Face face(TAMBLO_GLYPH_FONT_BOLD, 110);
    menuItem(out, face, "freeplay", "FREEPLAY");
    menuItem(out, face, "credits", "CREDITS");
    menuItem(out, face, "options", "OPTIONS");

    // "scrollMenu": a short, dry tick, quiet enough to repeat quickly.
    sound::Pcm tick;
    sound::addNote(tick, 0, 1318.5, 0.05, 0.35);
    out.write("sounds/scrollMenu.ogg", sound::encodeMono(tick));
}

} // namespace content
