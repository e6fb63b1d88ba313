// Loading a chart while the player waits: a 10,000-note chart in the older
// layout (event rows among the notes, "player3") read with
// Song.loadFromJson, file reading, clean-up, stage lookup and upgrade
// included. Goal: within twice the JSON library's own document parse of the
// same text (the baseline below), so the reader adds little to parsing.
#include "source/Song.h"

#include "runtime/Json.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 625 sections of 16 notes at 155 bpm (times with long fractions, as odd
// tempos give), one event row in every eighth section; written the way
// the chart editor writes, with tab indentation.
std::string olderChart() {
    const double step = 60.0 / 155 * 1000 / 4;
    auto sections = rt::make<rt::Array>();
    for (int sec = 0; sec < 625; ++sec) {
        auto rows = rt::make<rt::Array>();
        for (int n = 0; n < 16; ++n)
            rows->push(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                rt::Dynamic((sec * 16 + n) * step), rt::Dynamic(n % 8), rt::Dynamic(n % 5 ? 0.0 : 2 * step)}));
        if (sec % 8 == 0)
            rows->push(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                rt::Dynamic(sec * 16 * step), rt::Dynamic(-1), rt::Dynamic(std::string("Hey!")),
                rt::Dynamic(std::string("BF")), rt::Dynamic(std::string("0.6"))}));
        sections->push(rt::newAnon({{"lengthInSteps", rt::Dynamic(16)},
                                    {"typeOfSection", rt::Dynamic(0)},
                                    {"mustHitSection", rt::Dynamic(sec % 2 == 1)},
                                    {"bpm", rt::Dynamic(155)},
                                    {"changeBPM", rt::Dynamic(false)},
                                    {"altAnim", rt::Dynamic(false)},
                                    {"sectionNotes", rt::Dynamic(rows)}}));
    }
    rt::Dynamic song = rt::newAnon({{"song", rt::Dynamic(std::string("Bench Song"))},
                                    {"bpm", rt::Dynamic(155)},
                                    {"needsVoices", rt::Dynamic(true)},
                                    {"speed", rt::Dynamic(2.2)},
                                    {"player1", rt::Dynamic(std::string("bf"))},
                                    {"player2", rt::Dynamic(std::string("dad"))},
                                    {"player3", rt::Dynamic(std::string("gf"))},
                                    {"notes", rt::Dynamic(sections)}});
    return rt::Json::stringify(rt::newAnon({{"song", song}}), "\t");
}

// A game folder in the temporary directory holding the chart as
// "assets/data/bench-song/bench-song.json".
class ChartFolder {
public:
    ChartFolder() : old_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() / ("tamblo_bench_chart_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "assets/data/bench-song");
        std::ofstream(dir_ / "assets/data/bench-song/bench-song.json", std::ios::binary) << olderChart();
        std::filesystem::current_path(dir_);
    }
    ~ChartFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path old_, dir_;
};

void BM_LoadOlderChart(benchmark::State& state) {
    ChartFolder folder;
    for (auto _ : state) {
        rt::Ref<Song> song = Song::loadFromJson("Bench Song", "Bench Song");
        benchmark::DoNotOptimize(song->events->length());
    }
}
BENCHMARK(BM_LoadOlderChart)->Unit(benchmark::kMillisecond);

// Baseline: the JSON library's own full-precision document parse of the
// same text, already in memory.
void BM_LoadOlderChartLibraryParse(benchmark::State& state) {
    const std::string text = olderChart();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
        benchmark::DoNotOptimize(doc.MemberCount());
    }
}
BENCHMARK(BM_LoadOlderChartLibraryParse)->Unit(benchmark::kMillisecond);

// Where the time goes: the runtime's own parse of the text into dynamic
// values, which the reader builds on.
void BM_LoadOlderChartRuntimeParse(benchmark::State& state) {
    const std::string text = olderChart();
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::parse(text));
}
BENCHMARK(BM_LoadOlderChartRuntimeParse)->Unit(benchmark::kMillisecond);

} // namespace
