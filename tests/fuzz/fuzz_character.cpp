// Character files come from mods: whatever the file holds, the character is
// built (from the default file when this one is unusable) and plays, dances
// and updates without a crash, and never throws.
#include "ChartFuzz.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "source/Character.h"

namespace {

// The default character and a small atlas both files may name.
void prepareOnce() {
    static const bool ready = [] {
        PxG::staticInit();
        chartfuzz::writeAtlas("mods/images/fuzz", {"idle0000", "idle0001", "sing0000", "sing0001"});
        chartfuzz::writeText("assets/characters/bf.json",
                             R"({"image": "fuzz", "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false}]})");
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareOnce();
    chartfuzz::writeInput("mods/characters/fuzz.json", data, size);
    chartfuzz::readNamingErrors("characters/fuzz.json", [] {
        auto c = rt::make<Character>(0, 0, "fuzz");
        for (const auto& entry : c->animationsArray) c->playAnim(entry->anim, true);
        c->playAnim("singLEFT");
        c->dance();
        c->update(0.5);
        c->recalculateDanceIdle();
        c->idleSuffix = "-alt";
        c->recalculateDanceIdle();
        c->dance();
        c->update(0.5);
        c->destroy();
    });
    return 0;
}
