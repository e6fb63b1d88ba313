// Loading a chart while the player waits: a 10,000-note chart in the older
// layout (event rows among the notes, "player3") read with
// Song.loadFromJson, file reading, clean-up, stage lookup and upgrade
// included. Goal: within twice the JSON library's own document parse of the
// same text (the baseline below), so the reader adds little to parsing.
//
// One round, Release build, callgrind on the read of the 10,000-note chart
// (Song.loadFromJson as BM_ChartReadOnly runs it): 19.2 M instructions a
// read before, 16.2 M with numbers read and checked by the builder in one
// pass (the library's reader for any other shape, so its faults stay its
// own), 15.3 M with one-digit numbers inline, 15.0 M with a value stack
// that holds nulls above its top, 14.5 M with the file's text read in its
// own storage instead of a copy, 14.2 M with strings and keys without
// escapes taken where they lie, 13.8 M with pushes built over the null
// slot, 13.5 M with a value's kind taken from a final class. The runtime's parse alone 17.3 M before,
// 12.3 M after; the compact chart of bench_runtime_json 3.15 M, 2.45 M.
// Timed (load 7-15 on 15 cores, old and new in turn on one core, medians
// of five): BM_LoadOlderChartRuntimeParse 2.0-3.3 ms before, 1.7-2.4 ms
// after, beside the library's document parse 1.7-2.6 ms; BM_ChartReadOnly
// 3.1-4.2 ms before, 2.1-2.9 ms after; BM_JsonParseChart 240-330 us
// before, 185-212 us after, beside the library's document parse 190-234
// us. Whitespace skipped sixteen bytes at a time took more instructions
// than the table (runs are a line break and six or seven tabs) and was
// left out. What is left of a read: the library's walk of the text and
// its whitespace about a third, numbers a fifth, a list or object record
// and its storage per container (two allocations each) a fifth, the file
// read (its storage zero-filled before the read) a tenth.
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
