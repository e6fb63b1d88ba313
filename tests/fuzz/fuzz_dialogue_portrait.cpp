// Portrait files come from mods: whatever the file holds, a portrait is
// made (from the default file when this one does not read), rebuilds its
// animations and plays every expression it lists, unknown and missing ones
// too, without a crash or an error.
#include "DialogueFuzz.h"

#include "source/DialogueCharacter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dialoguefuzz::prepareOnce();
    chartfuzz::writeInput("mods/images/dialogue/fuzz.json", data, size);
    auto portrait = rt::make<DialogueCharacter>(0, 0, std::string("fuzz"));
    for (bool ghost : {false, true}) {
        portrait->isGhost = ghost;
        portrait->reloadAnimations();
        for (const rt::Dynamic& name : portrait->dialogueAnimations->keys())
            for (bool idle : {false, true}) {
                portrait->playAnim(name.toString(), idle);
                portrait->update(0.05);
                (void)portrait->animationIsLoop();
            }
        portrait->playAnim();
        portrait->playAnim(std::string("no such expression"), true);
        portrait->update(0.05);
    }
    portrait->destroy();
    return 0;
}
