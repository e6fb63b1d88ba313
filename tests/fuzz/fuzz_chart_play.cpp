// A chart from a mod is played, not only read: whatever its text, a chart
// that reads is played by the bot for a few hundred frames and the play
// screen is left again, without a crash, a hang or unbounded memory (the
// notes one chart may make are bounded; their chain is let go one note at
// a time).
#include "PlayFuzz.h"

#include "runtime/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = [] {
        auto* g = new playfuzz::Game("chart_play");
        // Inputs stay quick: a fiftieth of the game's bound still makes long
        // chains and cut holds. TAMBLO_FUZZ_GAME_BOUND keeps the game's own,
        // to replay one input as the game would take it.
        if (!std::getenv("TAMBLO_FUZZ_GAME_BOUND")) PlayState::maxChartNotes = 2000;
        return g;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    rt::Ref<Song> chart;
    try {
        chart = Song::parseJSONshit(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const rt::Error&) {
        return 0;
    }
    if (!chart) return 0;
    if (g.play(chart))
        for (int frame = 0; frame < 300 && g.screen() == PlayState::instance.get(); ++frame) g.frame();
    g.show(rt::make<MusicBeatState>());
    return 0;
}
