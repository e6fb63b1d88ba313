// Menu-character files come from mods: whatever the file holds, the menu
// character is built (from the default file when this one is unusable),
// plays, changes and updates without a crash, and never throws.
#include "ChartFuzz.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "source/MenuCharacter.h"

namespace {

// The default character and a small atlas both files may name.
void prepareOnce() {
    static const bool ready = [] {
        PxG::staticInit();
        chartfuzz::writeAtlas("mods/images/menucharacters/fuzz", {"idle0000", "idle0001", "hey0000", "hey0001"});
        chartfuzz::writeText(
            "assets/images/menucharacters/bf.json",
            R"({"image": "fuzz", "scale": 1, "position": [0, 0], "idle_anim": "idle", "confirm_anim": "hey"})");
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareOnce();
    chartfuzz::writeInput("mods/images/menucharacters/input.json", data, size);
    MenuCharacterFile::parse(std::string(reinterpret_cast<const char*>(data), size), "input.json");
    chartfuzz::readNamingErrors("images/menucharacters/input.json", [] {
        auto c = rt::make<MenuCharacter>(0, std::string("input"));
        c->update(0.5);
        if (c->hasConfirmAnimation) c->animation->play(std::string("confirm"));
        c->update(0.5);
        c->changeCharacter(std::string(""));
        c->changeCharacter(std::string("input"));
        c->update(0.5);
        c->destroy();
    });
    return 0;
}
