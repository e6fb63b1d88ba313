// The credits' icons, one 150 x 150 "credits/<icon>" per person of the
// built-in table: a rounded tile in the row's own colour with the person's
// initials, so the picture beside a name matches the background it tints.
// And "offsetSong", the delay adjuster's loop: a plain, even beat at 128 a
// minute, a low thump on every beat and a high click on the first of each
// bar, so a player can tell exactly where the beat falls.
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "Sound.h"

#include "source/CreditsTable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace content {

namespace {

constexpr int kIcon = 150;

uint32_t fromHex(const char* rrggbb) { return 0xFF000000u | uint32_t(std::stoul(rrggbb, nullptr, 16)); }

uint32_t darker(uint32_t argb, double f) {
    uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(((argb >> shift) & 0xFF) * f)) << shift;
    return out;
}

std::string initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (start && c != ' ') out += c;
        start = c == ' ';
    }
    return out;
}

Canvas icon(const credits::BuiltInRow& row, const Face& face) {
    const uint32_t colour = fromHex(row.color);
    Canvas c(kIcon, kIcon);
    c.fill(darker(colour, 0.55), [](double x, double y) { return roundedBoxDistance(x, y, 4, 4, 142, 142, 26); });
    c.fill(colour, [](double x, double y) { return roundedBoxDistance(x, y, 12, 12, 126, 126, 20); });
    const Canvas letters = outlinedText(face, {4, 0xFFFFFFFF, 0xFF1B1430}, initials(row.name));
    // Blended rather than copied, so the tile shows around the letters.
    for (int y = 0; y < letters.height(); ++y)
        for (int x = 0; x < letters.width(); ++x) {
            const uint32_t p = letters.get(x, y);
            c.blend((kIcon - letters.width()) / 2 + x, (kIcon - letters.height()) / 2 + y, p | 0xFF000000u,
                    (p >> 24) / 255.0);
        }
    return c;
}

// A low thump (a falling sine) on every beat, a short high click on each
// bar's first beat.
void offsetSong(Output& out) {
    constexpr double kBeat = 60.0 / 128;
    constexpr int kBeats = 16;
    sound::Pcm pcm(size_t(std::lround(kBeats * kBeat * sound::kRate)), 0.0);
    for (int b = 0; b < kBeats; ++b) {
        const size_t start = size_t(std::lround(b * kBeat * sound::kRate));
        const size_t length = size_t(0.12 * sound::kRate);
        double phase = 0;
        for (size_t i = 0; i < length && start + i < pcm.size(); ++i) {
            const double t = double(i) / sound::kRate;
            phase += 2 * M_PI * (60 + 90 * std::exp(-t * 30)) / sound::kRate;
            pcm[start + i] += 0.6 * std::sin(phase) * std::exp(-t * 18);
        }
        if (b % 4 == 0) sound::addNote(pcm, b * kBeat, 1760, 0.05, 0.25);
    }
    out.write("music/offsetSong.ogg", sound::encodeMono(pcm));
}

} // namespace

void creditsContent(Output& out) {
    const Face face(TAMBLO_GLYPH_FONT_BOLD, 60);
    for (const credits::BuiltInRow& row : credits::kBuiltInRows)
        if (row.icon) out.write(std::string("images/credits/") + row.icon + ".png", icon(row, face).png());
    offsetSong(out);
}

} // namespace content
