// Loading a chart while the player waits: a 10,000-note chart in the older
// layout (event rows among the notes, "player3") read with
// Song.loadFromJson, file reading, clean-up, stage lookup and upgrade
// included. Goal: within twice the JSON library's own document parse of the
// same text (the baseline below), so the reader adds little to parsing.
#include "OlderChart.h"

#include "source/Song.h"

#include "runtime/Json.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A game folder in the temporary directory holding the chart as
// "assets/data/bench-song/bench-song.json".
class ChartFolder {
public:
    ChartFolder() : old_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() / ("tamblo_bench_chart_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "assets/data/bench-song");
        std::ofstream(dir_ / "assets/data/bench-song/bench-song.json", std::ios::binary) << bench::olderChart();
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
    const std::string text = bench::olderChart();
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
    const std::string text = bench::olderChart();
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::parse(text));
}
BENCHMARK(BM_LoadOlderChartRuntimeParse)->Unit(benchmark::kMillisecond);

} // namespace
