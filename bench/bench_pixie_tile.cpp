// Tile maps load once per level, but a big map must not make that a pause.
// A 256 × 256 comma-separated map loaded with FULL auto-tiling (rows split
// by the line-break pattern, every entry parsed, every tile shaped from its
// eight neighbours) is measured against its baseline, the same text's
// integers parsed alone in one plain pass. Goal: within 5× of the baseline.
#include "pixie/PxG.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Num.h"
#include "tests/pixie/tile/GridTilemap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// About four walls in ten, the same map every run.
std::string mapText(int side) {
    uint32_t seed = 12345;
    std::string text;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            if (x) text += ',';
            text += (seed >> 24) % 10 < 4 ? '1' : '0';
        }
        text += '\n';
    }
    return text;
}

const std::string& bigMap() {
    static const std::string text = mapText(256);
    return text;
}

void BM_LoadCsvMapFull(benchmark::State& state) {
    PxG::staticInit();
    auto map = rt::make<tiletest::GridTilemap>();
    for (auto _ : state) {
        map->loadMapFromCSV(bigMap(), {}, 8, 8, PxTilemapAutoTiling::FULL);
        benchmark::DoNotOptimize(map->_data.data());
    }
    state.counters["tiles"] = map->totalTiles;
}
BENCHMARK(BM_LoadCsvMapFull)->Unit(benchmark::kMillisecond);

// Baseline: the integers of the same text, split at line breaks and commas
// and parsed into one list.
void BM_ParseCsvIntegersAlone(benchmark::State& state) {
    std::vector<int32_t> values;
    for (auto _ : state) {
        values.clear();
        std::string_view text = bigMap();
        size_t from = 0;
        while (from < text.size()) {
            size_t end = from;
            while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
            if (end > from) {
                int32_t v = 0;
                rt::parseInt(text.substr(from, end - from), v);
                values.push_back(v);
            }
            from = end + 1;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tiles"] = static_cast<double>(values.size());
}
BENCHMARK(BM_ParseCsvIntegersAlone)->Unit(benchmark::kMillisecond);

} // namespace
