#pragma once
// STAND-IN for the older text dialogue box of the pixel songs, which is not
// built yet: it keeps its lines and the three callbacks gameplay hands it,
// shows nothing, and ends the dialogue on its first update (so a song that
// shows it still reaches its count-in). The real class replaces this one in
// place (same path, same registered name "DialogueBox").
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

    // The first update kills the box and calls finishThing, once.
    void update(double elapsed) override;

private:
    bool finished_ = false;
};
