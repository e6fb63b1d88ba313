/*
 * Lays a string out as glyph sprites, either in one pass or step by step from a timer. Both ways
 * split _finalText into characters, count spaces until the next drawable character, and place that
 * glyph after lastSprite. Typing keeps its place in loopNum, xPos and curRow between ticks, with
 * typeTimer holding first the opening wait and then the repeating ticker. The last step sets
 * finishedText, which also ends the loop that types everything at once. Separately, update moves
 * the whole group when it serves as a menu row.
 */
#include "source/Alphabet.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "platform/audio/Sound.h"
#include "runtime/Text.h"
#include "source/AlphaCharacter.h"
#include "source/Paths.h"

#include <algorithm>

rt::Ref<platform::Sound> Alphabet::soundDialog;

namespace {
// Immediate text leaves 40 pixels a space, typed text 20, and typed glyphs
// 3 pixels apart, starting 90 in.
constexpr double kSpaceWidth = 40;
constexpr double kTypedSpaceWidth = 20;
constexpr double kTypedGap = 3;
constexpr double kTypedIndent = 90;
// Shows only in bold text; normal glyphs take their height from their row number, 60 pixels apart.
constexpr double kTypedRowStep = 55;
// Typing breaks at a space once the line reaches this share of the game width.
constexpr double kWrapShare = 0.65;
constexpr double kTypingWait = 0.1;

// Stops the previous sound first, so one text's typing sounds do not overlap. With no sound
// loaded, typing goes on silently.
void playTypingSound(rt::Ref<PxSound>& current) {
    if (current) current->stop();
    if (!PxG::sound || !Alphabet::soundDialog) return;
    current = PxG::sound->play(rt::Dynamic(Alphabet::soundDialog));
}
} // namespace

Alphabet::Alphabet(double x, double y, const std::string& text_, bool bold, bool typed_, double speed, double size)
    : PxSpriteGroup(x, y), lettersArray(rt::make<PxArray<AlphaCharacter>>()) {
    textSize = size;
    _finalText = text_;
    text = text_;
    typed = typed_;
    isBold = bold;
    // Comes last, because the layout reads the text, size and bold flag set above.
    layOut(speed);
}

// Empty text is finished at once. Immediate text leaves finishedText false; otherwise only typing
// sets it.
void Alphabet::layOut(double speed) {
    if (text.empty()) finishedText = true;
    else if (typed) startTypedText(speed);
    else addText();
}

bool Alphabet::isSpace(const std::string& c) const { return c == " " || (isBold && c == "_"); }

bool Alphabet::hasGlyph(const std::string& c) const {
    // The empty text, which every set contains, is no character.
    if (c.empty() || isSpace(c)) return false;
    return rt::contains(AlphaCharacter::numbers, c) || rt::contains(AlphaCharacter::symbols, c) ||
           rt::contains(AlphaCharacter::alphabet, rt::toLower(c));
}

// Expects a character that passed hasGlyph, since whatever is neither digit nor symbol is drawn as
// a letter. The row is set before the create call, which reads it for normal glyphs; gy matters
// only for bold ones.
rt::Ref<AlphaCharacter> Alphabet::makeGlyph(const std::string& c, double gx, double gy, int32_t glyphRow) {
    const bool number = rt::contains(AlphaCharacter::numbers, c);
    const bool symbol = rt::contains(AlphaCharacter::symbols, c);
    auto glyph = rt::make<AlphaCharacter>(gx, gy, textSize);
    glyph->row = glyphRow;
    if (isBold) {
        if (number) glyph->createBoldNumber(c);
        else if (symbol) glyph->createBoldSymbol(c);
        else glyph->createBoldLetter(c);
    } else {
        if (number) glyph->createNumber(c);
        else if (symbol) glyph->createSymbol(c);
        else glyph->createLetter(c);
    }
    return glyph;
}

void Alphabet::doSplitWords() { splitWords = rt::split(_finalText, ""); }

void Alphabet::addText() {
    doSplitWords();
    double p = 0;
    for (const std::string& c : splitWords) {
        if (isSpace(c)) ++consecutiveSpaces;
        if (!hasGlyph(c)) continue;
        // Subtracting the group's x turns the last glyph's position back into one inside the
        // group. Its nudge is included, so a shifted bold symbol also shifts what follows.
        if (lastSprite) p = lastSprite->x - x + lastSprite->get_width();
        if (consecutiveSpaces >= 1) {
            // Two spaces at size 0.5 add 40 * 2 * 0.5 = 40 pixels.
            p += kSpaceWidth * consecutiveSpaces * textSize;
            consecutiveSpaces = 0;
        }
        rt::Ref<AlphaCharacter> glyph = makeGlyph(c, p, 0, 0);
        add(glyph.get());
        lettersArray->push(glyph);
        lastSprite = glyph;
    }
}

void Alphabet::changeText(const std::string& newText, double newTypingSpeed) {
    for (const rt::Ref<AlphaCharacter>& letter : lettersArray->items) {
        if (!letter) continue;
        letter->destroy();
        remove(letter.get(), true);
    }
    lettersArray = rt::make<PxArray<AlphaCharacter>>();
    splitWords.clear();
    loopNum = 0;
    xPos = 0;
    curRow = 0;
    consecutiveSpaces = 0;
    xPosResetted = false;
    finishedText = false;
    lastSprite = nullptr;

    // The glyphs are placed with the group's x at 0, and the old x is put back afterwards.
    const double lastX = x;
    set_x(0);
    _finalText = newText;
    text = newText;
    // Only -1 keeps the current speed. Zero or another negative value is stored and makes typed
    // text appear at once.
    if (newTypingSpeed != -1) typingSpeed = newTypingSpeed;
    layOut(typingSpeed);
    set_x(lastX);
}

void Alphabet::startTypedText(double speed) {
    _finalText = text;
    doSplitWords();
    if (!soundDialog) setDialogueSound("");
    // Each step moves loopNum on by at least one, so this loop ends. The steps are silent without
    // a timer; one sound plays for the whole text.
    if (speed <= 0) {
        while (!finishedText) timerCheck(nullptr);
        playTypingSound(dialogueSound);
        return;
    }
    tickSpeed_ = speed;
    auto wait = rt::make<PxTimer>();
    typeTimer = wait;
    // The first character comes after this wait plus one tick: 0.15 seconds at a speed of 0.05.
    wait->start(kTypingWait, rt::weakMethod(this, &Alphabet::startTicking));
}

void Alphabet::startTicking(PxTimer*) {
    auto ticker = rt::make<PxTimer>();
    typeTimer = ticker;
    ticker->start(tickSpeed_, rt::weakMethod(this, &Alphabet::timerCheck), 0);
}

void Alphabet::timerCheck(PxTimer* timer) {
    // Keeps the timer alive to the end of the step, as clearing typeTimer below may drop the last
    // other reference.
    rt::Ref<PxTimer> keep(timer);
    const int32_t count = static_cast<int32_t>(splitWords.size());
    auto at = [&](int32_t i) { return i >= 0 && i < count ? splitWords[size_t(i)] : std::string(); };

    bool newRow = false;
    // Both characters of the break are skipped here, and the character after them is handled in
    // the same step.
    if (count - loopNum >= 2 && at(loopNum) == "\\" && at(loopNum + 1) == "n") {
        loopNum += 2;
        newRow = true;
    } else if (xPos >= kWrapShare * PxG::width && at(loopNum) == " ") {
        loopNum += 1;
        newRow = true;
    }
    if (newRow) {
        yMulti += 1;
        curRow += 1;
        xPosResetted = true;
        xPos = 0;
        // Happens once, as the third row begins: the text moves by LONG_TEXT_ADD, 24 pixels up by
        // default.
        if (curRow == 2) set_y(y + LONG_TEXT_ADD);
    }

    const std::string c = at(loopNum);
    if (!c.empty()) {
        if (isSpace(c)) ++consecutiveSpaces;
        if (hasGlyph(c)) {
            // The first glyph of a text or row stays at its start. Otherwise, at size 1, a glyph
            // 40 wide and one space move xPos by 40 + 3 + 20 = 63.
            if (lastSprite && !xPosResetted) {
                lastSprite->updateHitbox();
                xPos += lastSprite->get_width() + kTypedGap;
            } else {
                xPosResetted = false;
            }
            if (consecutiveSpaces >= 1) {
                xPos += kTypedSpaceWidth * consecutiveSpaces * textSize;
                consecutiveSpaces = 0;
            }
            rt::Ref<AlphaCharacter> glyph = makeGlyph(c, xPos, kTypedRowStep * yMulti, curRow);
            // Added to the sprite alone, so xPos and the wrap limit do not count it.
            glyph->set_x(glyph->x + kTypedIndent);
            if (timer) playTypingSound(dialogueSound);
            add(glyph.get());
            lastSprite = glyph;
        }
    }

    loopNum += 1;
    // At or past the end: a line break closing the text steps over it.
    if (loopNum >= count) {
        if (timer) {
            typeTimer = nullptr;
            timer->cancel();
            timer->destroy();
        }
        finishedText = true;
    }
}

// Stops typing during the wait or the ticking. The glyphs so far stay, and finishedText is not
// set.
void Alphabet::killTheTimer() {
    if (!typeTimer) return;
    rt::Ref<PxTimer> timer = typeTimer;
    typeTimer = nullptr;
    timer->cancel();
    timer->destroy();
}

// The sound is static, so a change applies to every text, including one already typing.
void Alphabet::setDialogueSound(const std::string& name) {
    const std::string key = rt::trim(name).empty() ? std::string("dialogue") : name;
    soundDialog = Paths::sound(key);
    if (!soundDialog) soundDialog = Paths::sound(std::string("dialogue"));
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        // The share of the remaining way covered this frame: 0.16 at 60 frames a second. The clamp
        // keeps a long frame from overshooting the slot.
        const double f = std::clamp(elapsed * 9.6, 0.0, 1.0);
        // With the default yMult and a height of 720, the selected row rests at 345.6 and the next
        // at 501.6.
        const double scaledY = targetY * 1.3 * yMult + 0.48 * PxG::height + yAdd;
        set_y(y + (scaledY - y) * f);
        if (forceX != -std::numeric_limits<double>::infinity()) {
            set_x(forceX);
        } else {
            const double targetX = targetY * 20 + 90 + xAdd;
            set_x(x + (targetX - x) * f);
        }
    }
    PxSpriteGroup::update(elapsed);
}

PX_REGISTER(Alphabet, "Alphabet") {
    using A = Alphabet;
    const rt::Dynamic zero(0);
    r.field("delay", &A::delay);
    r.field("paused", &A::paused);
    r.field("forceX", &A::forceX);
    r.field("targetY", &A::targetY);
    r.field("yMult", &A::yMult);
    r.field("xAdd", &A::xAdd);
    r.field("yAdd", &A::yAdd);
    r.field("isMenuItem", &A::isMenuItem);
    r.field("textSize", &A::textSize);
    r.field("text", &A::text);
    r.field("_finalText", &A::_finalText);
    r.field("yMulti", &A::yMulti);
    r.field("lastSprite", &A::lastSprite);
    r.field("xPosResetted", &A::xPosResetted);
    r.field("splitWords", &A::splitWords);
    r.field("isBold", &A::isBold);
    r.field("lettersArray", &A::lettersArray);
    r.field("finishedText", &A::finishedText);
    r.field("typed", &A::typed);
    r.field("typingSpeed", &A::typingSpeed);
    r.field("loopNum", &A::loopNum);
    r.field("xPos", &A::xPos);
    r.field("curRow", &A::curRow);
    r.field("dialogueSound", &A::dialogueSound);
    r.field("consecutiveSpaces", &A::consecutiveSpaces);
    r.field("typeTimer", &A::typeTimer);
    r.field("LONG_TEXT_ADD", &A::LONG_TEXT_ADD);
    r.staticField("soundDialog", &A::soundDialog);
    r.method("addText", &A::addText);
    r.method("doSplitWords", &A::doSplitWords);
    // Defaults declared in the header do not travel with a member pointer, so they are repeated
    // here and must be kept equal.
    r.method("changeText", &A::changeText, {rt::Dynamic(-1)});
    r.method("startTypedText", &A::startTypedText);
    r.method("timerCheck", &A::timerCheck, {rt::Dynamic()});
    r.method("killTheTimer", &A::killTheTimer);
    r.staticMethod("setDialogueSound", &A::setDialogueSound, {rt::Dynamic(std::string())});
    r.constructor<double, double, std::string, bool, bool, double, double>(
        {zero, zero, rt::Dynamic(std::string()), rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(0.05),
         rt::Dynamic(1)});
}
