#include "source/DialogueBox.h"

DialogueBox::DialogueBox(bool talkingRight, const rt::Ref<rt::Array>& dialogueList)
    : talkingRight(talkingRight), dialogueList(dialogueList) {}

void DialogueBox::update(double elapsed) {
    PxSpriteGroup::update(elapsed);
    if (finished_) return;
    finished_ = true;
    kill();
    if (finishThing) finishThing();
}

PX_REGISTER(DialogueBox, "DialogueBox") {
    r.field("talkingRight", &DialogueBox::talkingRight);
    r.field("dialogueList", &DialogueBox::dialogueList);
    r.field("finishThing", &DialogueBox::finishThing);
    r.field("nextDialogueThing", &DialogueBox::nextDialogueThing);
    r.field("skipDialogueThing", &DialogueBox::skipDialogueThing);
    r.constructor<bool, rt::Ref<rt::Array>>({rt::Dynamic(true), rt::Dynamic()});
}
