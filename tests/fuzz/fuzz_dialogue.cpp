// Dialogue files come from mods: whatever the file holds, reading it either
// gives a record or raises an error naming the file, and a box made from a
// record shows every line (defaults, speaker lookup), folds away and
// finishes without a crash.
#include "DialogueFuzz.h"

#include "source/DialogueBoxVelkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dialoguefuzz::prepareOnce();
    chartfuzz::writeInput("mods/data/fuzz/dialogue.json", data, size);
    chartfuzz::readNamingErrors("mods/data/fuzz/dialogue.json", [] {
        rt::Dynamic record = DialogueBoxVelkin::parseDialogue("mods/data/fuzz/dialogue.json");
        auto box = rt::make<DialogueBoxVelkin>(record);
        int finished = 0;
        box->finishThing = [&finished]() { ++finished; };
        box->update(0.02);
        box->update(0.02);
        const rt::Array* lines = record.field("dialogue").asArray();
        for (int32_t i = 0; lines && i <= lines->length() && !box->dialogueEnded; ++i) {
            box->startNextDialog();
            box->update(0.05);
        }
        for (int i = 0; i < 100 && !finished; ++i) box->update(0.05);
        if (finished != 1) {
            std::fprintf(stderr, "the box did not finish once (%d)\n", finished);
            std::abort();
        }
        box->destroy();
    });
    return 0;
}
