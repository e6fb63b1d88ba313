/*
 * Turns one character into an atlas animation and places its sprite. The constructor loads the
 * sheet and sets the size; one create operation then builds a frame-name prefix for the
 * character's kind and hands it to showGlyph. Placement follows, since it depends on the frame
 * just shown. Bold glyphs keep the given position apart from nudges, while normal ones have their
 * y replaced from row, so row must be set before the create call.
 */
#include "source/AlphaCharacter.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxPoint.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include "runtime/Text.h"

std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
std::string AlphaCharacter::numbers = "1234567890";
// The underscore is listed, but bold text takes it as a space before a glyph is looked up.
std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";

namespace {
constexpr int32_t kFrameRate = 24;
// The normal set's line, below the text's top, and the typed rows' pitch.
constexpr double kBaseline = 110;
constexpr double kRowHeight = 60;
} // namespace

AlphaCharacter::AlphaCharacter(double x, double y, double size) : PxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas(std::string("alphabet")));
    // The cast drops the fraction: a first frame 45 wide at size 0.7 becomes 31 pixels.
    setGraphicSize(static_cast<int32_t>(get_width() * size));
    updateHitbox();
    textSize = size;
    antialiasing = ClientPrefs::globalAntialiasing;
}

void AlphaCharacter::showGlyph(const std::string& letter, const std::string& prefix) {
    animation->addByPrefix(letter, prefix, kFrameRate);
    animation->play(letter);
    updateHitbox();
}

// Assigns y outright, so the constructor's y is lost: a glyph 70 high on row 2 gets 110 - 70 + 120
// = 160. The line and the pitch do not scale with textSize.
void AlphaCharacter::standOnRow() { set_y(kBaseline - get_height() + row * kRowHeight); }

void AlphaCharacter::createBoldLetter(const std::string& letter) { showGlyph(letter, rt::toUpper(letter) + " bold"); }

// No space follows "bold" here, unlike the symbols: "7" asks for "bold7", "$" for "bold $".
void AlphaCharacter::createBoldNumber(const std::string& letter) { showGlyph(letter, "bold" + letter); }

// Nudges scale with the text size and start from the current position, so a second call on the
// same glyph would shift it again.
void AlphaCharacter::createBoldSymbol(const std::string& letter) {
    const double t = textSize;
    if (letter == ".") {
        showGlyph(letter, "PERIOD bold");
        set_y(y + 45 * t);
        set_x(x + 5 * t);
        // Added to the offset showGlyph leaves; the parentheses below replace theirs instead.
        offset->set_x(offset->x() + 3 * t);
    } else if (letter == "'") {
        showGlyph(letter, "APOSTRAPHIE bold");
        set_y(y - 20 * t);
    } else if (letter == "?") {
        showGlyph(letter, "QUESTION MARK bold");
    } else if (letter == "!") {
        showGlyph(letter, "EXCLAMATION POINT bold");
    } else if (letter == "(") {
        showGlyph(letter, "bold (");
        set_x(x - 65 * t);
        set_y(y - 5 * t);
        offset->set_x(-58 * t);
    } else if (letter == ")") {
        showGlyph(letter, "bold )");
        // A division, unlike every other nudge: smaller text moves further.
        set_x(x - 20 / t);
        set_y(y - 5 * t);
        offset->set_x(12 * t);
    } else {
        showGlyph(letter, "bold " + letter);
        if (letter == "-") set_y(y + 20 * t);
    }
}

void AlphaCharacter::createLetter(const std::string& letter) {
    // A character equal to its own lower case counts as lowercase: "g" asks for "g lowercase", "G"
    // for "G capital".
    const bool lowerCase = rt::toLower(letter) == letter;
    showGlyph(letter, letter + " " + (lowerCase ? "lowercase" : "capital"));
    standOnRow();
}

void AlphaCharacter::createNumber(const std::string& letter) {
    showGlyph(letter, letter);
    standOnRow();
}

void AlphaCharacter::createSymbol(const std::string& letter) {
    std::string prefix = letter;
    if (letter == "#") prefix = "hashtag";
    else if (letter == ".") prefix = "period";
    else if (letter == "'") prefix = "apostraphie";
    else if (letter == "?") prefix = "question mark";
    else if (letter == "!") prefix = "exclamation point";
    else if (letter == ",") prefix = "comma";
    showGlyph(letter, prefix);
    standOnRow();
    // Must follow standOnRow, which would overwrite it. These lifts are fixed pixels at every text
    // size.
    if (letter == "'") set_y(y - 20);
    else if (letter == "-") set_y(y - 16);
}

PX_REGISTER(AlphaCharacter, "AlphaCharacter") {
    using A = AlphaCharacter;
    r.field("row", &A::row);
    r.field("textSize", &A::textSize);
    r.staticField("alphabet", &A::alphabet);
    r.staticField("numbers", &A::numbers);
    r.staticField("symbols", &A::symbols);
    r.method("createBoldLetter", &A::createBoldLetter);
    r.method("createBoldNumber", &A::createBoldNumber);
    r.method("createBoldSymbol", &A::createBoldSymbol);
    r.method("createLetter", &A::createLetter);
    r.method("createNumber", &A::createNumber);
    r.method("createSymbol", &A::createSymbol);
    r.constructor<double, double, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(1)});
}
