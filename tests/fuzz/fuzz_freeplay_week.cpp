// A mod's week file feeds the free play menu: whatever its text, the menu
// opens on it, lists at most its bound of songs, moves through them and is
// left again, never a crash, a hang or unbounded memory.
#include "PlayFuzz.h"

#include "source/FreeplayState.h"

#include <cstddef>
#include <cstdint>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = new playfuzz::Game("freeplay_week");
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    playfuzz::writeFile("mods/weeks/fuzz.json", data, size);
    g.show(rt::make<FreeplayState>());
    if (auto* menu = dynamic_cast<FreeplayState*>(g.screen())) {
        if (menu->songs->length() > FreeplayState::maxSongs) std::abort();
        for (int step : {1, -1, 2}) {
            menu->changeSelection(step, false);
            menu->changeDiff(step);
            g.frame();
        }
    }
    g.show(rt::make<MusicBeatState>());
    return 0;
}
