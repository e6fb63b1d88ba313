#pragma once
// STAND-IN for the older text dialogue box of the pixel songs, which is not
// built yet: it keeps its lines and the three callbacks gameplay hands it,
// and shows nothing. The real class replaces this one in place (same path,
// same registered name "DialogueBox").
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

class DialogueBox : public PxSpriteGroup {
    PX_CLASS(DialogueBox, PxSpriteGroup)
public:
    explicit DialogueBox(bool talkingRight = true, const rt::Ref<rt::Array>& dialogueList = nullptr);

    bool talkingRight = true;
    rt::Ref<rt::Array> dialogueList;
    // When the dialogue ends, at each new line, and when it is skipped.
    rt::Callback<void()> finishThing;
    rt::Callback<void()> nextDialogueThing;
    rt::Callback<void()> skipDialogueThing;
};
