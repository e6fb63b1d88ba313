#pragma once
// The older pixel-art dialogue box of the school songs ("senpai", "roses",
// "thorns"): a tinted backdrop fades in, a pixel bubble opens, and each
// line of the text dialogue (":speaker:text") is typed with a click per
// letter over a darker copy of itself, the speaker's portrait playing its
// entrance. Accept completes a line or moves on; after the last line
// everything fades in five steps and finishThing comes 1.5 s after the
// accept.
//
// The song is read each time from the play state's chart. For any other
// song the box holds only its backdrop, and its update runs only the group
// update. A line with no speaker piece (no colon at all) has the speaker ""
// (no portrait changes) and the whole trimmed line as its text.
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

#include <string>

class Alphabet;
class PxText;
class PxTimer;
class PxTypeText;

class DialogueBox : public PxSpriteGroup {
    PX_CLASS(DialogueBox, PxSpriteGroup)
public:
    // `talkingRight` is accepted and not used.
    explicit DialogueBox(bool talkingRight = true, const rt::Ref<rt::Array>& dialogueList = nullptr);

    // The remaining lines; entry 0 is the current one.
    rt::Ref<rt::Array> dialogueList;
    std::string curCharacter;
    // Set by the play state: when the box has finished, at each new line
    // (the first included), and when a line's typing is skipped.
    rt::Callback<void()> finishThing;
    rt::Callback<void()> nextDialogueThing;
    rt::Callback<void()> skipDialogueThing;

    rt::Ref<PxSprite> bgFade;
    rt::Ref<PxSprite> box;
    rt::Ref<PxSprite> portraitLeft;
    rt::Ref<PxSprite> portraitRight;
    rt::Ref<PxSprite> handSelect;
    rt::Ref<PxTypeText> swagDialogue;
    // A copy of the shown text, 2 px right of and below it.
    rt::Ref<PxText> dropText;
    // Made, never shown.
    rt::Ref<Alphabet> dialogue;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    bool isEnding = false;

    // Splits entry 0 into the speaker and the text (entry 0 becomes the text).
    void cleanDialog();
    // Shows entry 0.
    void startDialogue();
    void update(double elapsed) override;

private:
    static std::string song();
    void lineComplete();
    void fadeStep(PxTimer* timer);
    void finish(PxTimer* timer);
    void click();
};
