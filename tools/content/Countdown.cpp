// The count-in before a song: the "ready", "set" and "go" pictures in the
// default, pixel-stage and "2011" sets, the four count sounds of each set,
// and the lights-out sound between two story songs.
//
// Pictures are centred on the screen by the game; the pixel set is drawn
// small and scaled by 6 there, like the judgement words. Sounds rise in
// pitch towards "go" so the count can be followed by ear.
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "Sound.h"

#include <string>

namespace content {

namespace {

constexpr uint32_t kRim = 0xFF1B1B2F;

struct PictureSet {
    const char* ready;
    const char* set;
    const char* go;
    uint32_t fill;
    bool pixel;
};

constexpr PictureSet kSets[] = {
    {"images/ready.png", "images/set.png", "images/go.png", 0xFFFFE45C, false},
    {"images/pixelUI/ready-pixel.png", "images/pixelUI/set-pixel.png", "images/pixelUI/date-pixel.png", 0xFFFF8FC8,
     true},
    {"images/ready-2011.png", "images/set-2011.png", "images/go-2011.png", 0xFF8FE3FF, false},
};

void pictures(Output& out) {
    const Face big(TAMBLO_GLYPH_FONT_BOLD, 150);
    for (const PictureSet& s : kSets) {
        const TextLook look{9, s.fill, kRim};
        const std::pair<const char*, const char*> words[] = {{s.ready, "READY?"}, {s.set, "SET"}, {s.go, "GO!"}};
        for (const auto& [path, text] : words) {
            const Canvas picture = outlinedText(big, look, text);
            out.write(path, s.pixel ? shrink(picture, 6).png() : picture.png());
        }
    }
}

void countSounds(Output& out) {
    // Per set: a base pitch; "intro3" to "introGo" climb a fourth each.
    const std::pair<const char*, double> sets[] = {{"", 440}, {"-pixel", 523.25}, {"-2011", 392}};
    const char* names[] = {"intro3", "intro2", "intro1", "introGo"};
    for (const auto& [suffix, base] : sets) {
        for (int i = 0; i < 4; ++i) {
            sound::Pcm pcm;
            const double hz = base * (i == 3 ? 2.0 : 1.0 + 0.125 * i);
            sound::addNote(pcm, 0, hz, i == 3 ? 0.35 : 0.18, 0.55);
            out.write(std::string("sounds/") + names[i] + suffix + ".ogg", sound::encodeMono(pcm));
        }
    }
    sound::Pcm shut;
    sound::addNote(shut, 0, 70, 0.4, 0.7);
    sound::addNote(shut, 0.02, 52, 0.5, 0.5);
    out.write("sounds/Lights_Shut_off.ogg", sound::encodeMono(shut));
}

} // namespace

void countdown(Output& out) {
    pictures(out);
    countSounds(out);
}

} // namespace content
