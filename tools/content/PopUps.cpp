// What a hit or a miss throws on screen and plays: the four judgement
// words, the combo digits and the (never shown) "combo" label, each also in
// a blocky form for pixel stages under pixelUI/, and the hit sound and the
// three miss sounds.
//
// Words and digits are bold DejaVu Sans in a judgement's colour with a dark
// outline. The game scales the words to 0.7 and the digits to 0.5 and sets
// the digits 43 px apart, so a digit picture is about 86 px wide. Pixel
// forms are drawn small and scaled up by the game (6 × 0.85 for words, 6
// for digits), so they come out at about the same size on screen.
//
// Every picture is also a frame of one atlas (images/popUps, and
// images/pixelUI/popUps-pixel for the blocky forms), each frame named as
// its picture's file: a dense song throws dozens of these on screen at
// once, and from one texture they are drawn together. The game reads the
// atlas only while no mod replaces the single picture.
//
// The game centres a word's picture on the screen and then lowers it by
// 300 pixels, to the height of the health bar and its icons, where the
// opponent's icon would cover it whenever the player is winning. So the
// word sits at the top of a taller, otherwise clear picture: the taller the
// picture, the higher its top lands, and this one puts the word above the
// icons for as long as it falls and fades.
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace content {

namespace {

struct Judgement {
    const char* key;
    const char* text;
    uint32_t fill;
};

constexpr uint32_t kRim = 0xFF1B1B2F;
constexpr Judgement kJudgements[] = {{"sick", "SICK!!", 0xFF5EE6FF},
                                     {"good", "GOOD!", 0xFF7CF07A},
                                     {"bad", "BAD", 0xFFF2C14E},
                                     {"shit", "SHIT", 0xFFB28DCB}};

constexpr int kJudgementHeight = 420;

// A picture written on its own and kept as a frame of both atlases.
struct PopUpAtlases {
    SparrowAtlas plain, pixel;
    void add(Output& out, const std::string& key, const Canvas& picture, const Canvas& blocky) {
        out.write("images/" + key + ".png", picture.png());
        out.write("images/pixelUI/" + key + "-pixel.png", blocky.png());
        plain.addFrame(key, plain.addRegion(picture));
        pixel.addFrame(key + "-pixel", pixel.addRegion(blocky));
    }
};

void images(Output& out) {
    PopUpAtlases atlases;
    const Face big(TAMBLO_GLYPH_FONT_BOLD, 110);
    for (const Judgement& j : kJudgements) {
        const Canvas picture = outlinedText(big, {7, j.fill, kRim}, j.text);
        Canvas tall(picture.width(), kJudgementHeight);
        tall.copyFrom(picture, 0, 0);
        atlases.add(out, j.key, tall, shrink(picture, 6));
    }
    const Canvas label = outlinedText(big, {7, 0xFFFFFFFF, kRim}, "COMBO");
    atlases.add(out, "combo", label, shrink(label, 6));

    const Face digits(TAMBLO_GLYPH_FONT_BOLD, 100);
    for (int d = 0; d < 10; ++d) {
        const Canvas picture = outlinedText(digits, {6, 0xFFFFFFFF, kRim}, std::to_string(d), 86);
        atlases.add(out, "num" + std::to_string(d), picture, shrink(picture, 6));
    }
    atlases.plain.write(out, "popUps");
    atlases.pixel.write(out, "pixelUI/popUps-pixel");
}

void sounds(Output& out) {
    // "hitsound": a short, bright tick that stays clear of the music.
    sound::Pcm tick;
    sound::addNote(tick, 0, 1760, 0.06, 0.5);
    sound::addNote(tick, 0, 2637, 0.04, 0.25);
    out.write("sounds/hitsound.ogg", sound::encodeMono(tick));
    // "missnote1" to "missnote3": low, dull thuds, each a little different.
    const double tones[3][2] = {{98, 73.4}, {110, 82.4}, {87.3, 65.4}};
    for (int i = 0; i < 3; ++i) {
        sound::Pcm thud;
        sound::addNote(thud, 0, tones[i][0], 0.25, 0.6);
        sound::addNote(thud, 0.015, tones[i][1], 0.22, 0.4);
        out.write("sounds/missnote" + std::to_string(i + 1) + ".ogg", sound::encodeMono(thud));
    }
}

} // namespace

void popUps(Output& out) {
    images(out);
    sounds(out);
}

} // namespace content
