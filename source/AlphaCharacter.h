#pragma once
// One glyph of the glyph text: a sprite cut from the "alphabet" atlas whose
// only animation is its character. The create operations pick the glyph's
// frames by name (bold or normal set) and place it: bold glyphs hang from
// the text's top edge, normal glyphs stand on a line 110 pixels below it
// (60 further per typed row), and a few symbols are nudged.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <string>

class AlphaCharacter : public PxSprite {
    PX_CLASS(AlphaCharacter, PxSprite)
public:
    static std::string alphabet;
    static std::string numbers;
    static std::string symbols;

    // Sized to the atlas's first frame times textSize.
    AlphaCharacter(double x, double y, double textSize);

    int32_t row = 0;
    double textSize = 1.0;

    // `letter` is one character (one code point, UTF-8).
    void createBoldLetter(const std::string& letter);
    void createBoldNumber(const std::string& letter);
    void createBoldSymbol(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

private:
    // Adds and plays the animation named after the letter.
    void showGlyph(const std::string& letter, const std::string& prefix);
    // Normal glyphs share their bottom edge per row.
    void standOnRow();
};
