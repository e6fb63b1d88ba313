// Opening the free play menu on many songs (run from the build's bin/
// folder): every listed song is a row of letters and an icon made up front.
//
//   BM_OpenFreeplay/10000: ten week files of 1,000 songs each (the most the
//                          menu lists), the menu made and its first frame
//                          run. Goal: linear in the songs, so about ten
//                          times the baseline below.
//   BM_OpenFreeplay/1000:  baseline: one such week file.
//
// Leaving the menu again is not timed.
#include "tests/fuzz/PlayFuzz.h"

#include "source/FreeplayState.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = new playfuzz::Game("bench_freeplay");
    return *made;
}

void writeWeeks(int songs) {
    std::filesystem::remove_all("mods/weeks");
    for (int week = 0; week * 1000 < songs; ++week) {
        std::string text = R"({"weekName": "Bench", "startUnlocked": true, "songs": [)";
        for (int i = week * 1000; i < std::min(songs, (week + 1) * 1000); ++i)
            text += (i % 1000 ? ", " : "") + std::string(R"([")") + "Song Number " + std::to_string(i) +
                    R"(", "bf", [146, 113, 253]])";
        text += "]}";
        playfuzz::writeFile("mods/weeks/bench" + std::to_string(week) + ".json", text.data(), text.size());
    }
}

void BM_OpenFreeplay(benchmark::State& state) {
    playfuzz::Game& g = game();
    const int songs = static_cast<int>(state.range(0));
    writeWeeks(songs);
    int32_t listed = 0;
    for (auto _ : state) {
        g.show(rt::make<FreeplayState>());
        auto* menu = dynamic_cast<FreeplayState*>(g.screen());
        listed = menu ? menu->songs->length() : 0;
        state.PauseTiming();
        g.show(rt::make<MusicBeatState>());
        state.ResumeTiming();
    }
    // The game's own weeks come on top of the bench's.
    if (listed < songs) state.SkipWithError("the menu listed fewer songs than written");
    state.counters["songs"] = listed;
    state.SetItemsProcessed(state.iterations() * songs);
}
BENCHMARK(BM_OpenFreeplay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
