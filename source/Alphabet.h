#pragma once
// The game's large menu and dialogue text: one AlphaCharacter sprite per
// character, in the bold set (menus, titles) or the normal set (values,
// dialogue). A text is laid out at once, or typed one glyph per timer tick
// with a sound per glyph (a literal backslash + "n" breaks the line, as does
// a space past 65 % of the game width); as a menu row it glides each frame
// towards its slot in a vertical list.
//
// Characters are code points; those without a glyph (an ampersand, a slash,
// accented letters) are dropped without taking room.
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxTimer.h"
#include "source/AlphaCharacter.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform {
class Sound;
}

class Alphabet : public PxSpriteGroup {
    PX_CLASS(Alphabet, PxSpriteGroup)
public:
    // The sound each typed glyph plays (loaded on first typing).
    static rt::Ref<platform::Sound> soundDialog;

    Alphabet(double x, double y, const std::string& text = "", bool bold = false, bool typed = false,
             double typingSpeed = 0.05, double textSize = 1);

    // --- fields, in the order scripts list them ------------------------------
    double delay = 0.05;
    bool paused = false;
    // Menu mode: a fixed x; negative infinity lets x glide.
    double forceX = -std::numeric_limits<double>::infinity();
    // Menu mode: the row's place relative to the selected row.
    double targetY = 0;
    double yMult = 120;
    double xAdd = 0;
    double yAdd = 0;
    bool isMenuItem = false;
    double textSize = 1.0;
    std::string text;
    std::string _finalText;
    // Typed text: the current row, from 1.
    double yMulti = 1;
    rt::Ref<AlphaCharacter> lastSprite;
    bool xPosResetted = false;
    std::vector<std::string> splitWords;
    bool isBold = false;
    // Glyphs of the immediate layout only; typed glyphs are not listed.
    rt::Ref<PxArray<AlphaCharacter>> lettersArray;
    bool finishedText = false;
    bool typed = false;
    double typingSpeed = 0.05;
    int32_t loopNum = 0;
    double xPos = 0;
    int32_t curRow = 0;
    rt::Ref<PxSound> dialogueSound;
    int32_t consecutiveSpaces = 0;
    rt::Ref<PxTimer> typeTimer;
    double LONG_TEXT_ADD = -24;

    // --- layout ----------------------------------------------------------------
    void addText();
    void doSplitWords();
    // A running typing timer keeps running: call killTheTimer first.
    void changeText(const std::string& newText, double newTypingSpeed = -1);
    void startTypedText(double speed);
    // One typing step; the timer is the ticking one, or null when typing
    // everything at once.
    void timerCheck(PxTimer* timer = nullptr);
    void killTheTimer();
    // An empty or blank name means "dialogue", which is also the fallback.
    static void setDialogueSound(const std::string& name = "");

    void update(double elapsed) override;

private:
    // A character without a glyph is dropped without taking room.
    bool hasGlyph(const std::string& character) const;
    // The glyph of a character that has one, not yet added to the group.
    rt::Ref<AlphaCharacter> makeGlyph(const std::string& character, double x, double y, int32_t row);
    bool isSpace(const std::string& character) const;
    // Lays out the text as the constructor and changeText do.
    void layOut(double speed);
    // After the first wait: a timer repeating at the typing speed.
    void startTicking(PxTimer* wait);
    double tickSpeed_ = 0.05;
};
