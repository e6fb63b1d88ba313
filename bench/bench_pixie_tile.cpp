// Tile maps load once per level, but a big map must not make that a pause.
// A 256 × 256 comma-separated map loaded with FULL auto-tiling (rows split
// by the line-break pattern, every entry parsed, every tile shaped from its
// eight neighbours) is measured against its baseline, the same text's
// integers parsed alone in one plain pass. Goal: within 5× of the baseline.
//
// Path finding floods the grid from the start; findPath corner to corner
// on an open 256 × 256 map and through a generated maze of the same size is
// measured against its baseline, a plain breadth-first search of the same
// grid with the route read back. Goal: within 3× of the baseline (the
// like-for-like row is four-way moves, policy 0; findPath's own default,
// eight-way moves at policy 2, is shown beside it).
//
// A 1024 × 1024 tile block filled from 16 × 16 tiles and drawn once is
// measured against its baseline, the same number of tiles copied from the
// sheet with the platform's copyPixels. Goal: within 3× of the baseline.
#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "pixie/path/PxPathSimplifier.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "pixie/tile/PxTileblock.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Num.h"
#include "tests/pixie/tile/GridTilemap.h"

#include <benchmark/benchmark.h>

#include "TileWorld.h"

#include <cstdint>
#include <deque>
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

// --- path finding ------------------------------------------------------------------

constexpr int kSide = 256;

// An open room, or a maze carved by a depth-first walk over the odd cells
// (the same maze every run); the corners (0, 0) and (255, 255) are open.
std::vector<int32_t> grid(bool maze) {
    std::vector<int32_t> cells(size_t(kSide * kSide), maze ? 1 : 0);
    if (!maze) return cells;
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<std::pair<int, int>> stack{{1, 1}};
    cells[size_t(kSide + 1)] = 0;
    const int dx[] = {2, -2, 0, 0}, dy[] = {0, 0, 2, -2};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        int options[4], n = 0;
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx > 0 && ny > 0 && nx < kSide - 1 && ny < kSide - 1 && cells[size_t(ny * kSide + nx)]) options[n++] = k;
        }
        if (!n) {
            stack.pop_back();
            continue;
        }
        const int k = options[(next() >> 16) % uint32_t(n)];
        cells[size_t((y + dy[k] / 2) * kSide + x + dx[k] / 2)] = 0;
        cells[size_t((y + dy[k]) * kSide + x + dx[k])] = 0;
        stack.push_back({x + dx[k], y + dy[k]});
    }
    // Doors from the corners to the nearest cells, (1, 1) and (253, 253).
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {255, 255}, {255, 254}, {255, 253}, {254, 253}})
        cells[size_t(y * kSide + x)] = 0;
    return cells;
}

rt::Ref<tiletest::GridTilemap> gridMap(bool maze) {
    PxG::staticInit();
    auto map = rt::make<tiletest::GridTilemap>();
    map->loadMapFromArray(grid(maze), kSide, kSide, {}, 8, 8);
    return map;
}

void findPath(benchmark::State& state, bool maze, int32_t policy) {
    auto map = gridMap(maze);
    size_t points = 0;
    for (auto _ : state) {
        auto route = map->findPath(PxPoint::weak(4, 4), PxPoint::weak(kSide * 8 - 4, kSide * 8 - 4),
                                   rt::Dynamic(PxPathSimplifier::LINE()), policy);
        if (!route) {
            state.SkipWithError("no route");
            return;
        }
        points = route->size();
        benchmark::DoNotOptimize(route->data());
    }
    state.counters["points"] = static_cast<double>(points);
}
void BM_FindPathOpenFourWay(benchmark::State& state) { findPath(state, false, 0); }
void BM_FindPathOpenDefault(benchmark::State& state) { findPath(state, false, 2); }
void BM_FindPathMazeFourWay(benchmark::State& state) { findPath(state, true, 0); }
void BM_FindPathMazeDefault(benchmark::State& state) { findPath(state, true, 2); }
BENCHMARK(BM_FindPathOpenFourWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathOpenDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathMazeFourWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathMazeDefault)->Unit(benchmark::kMillisecond);

// Baseline: breadth-first search over the same walls from corner to corner,
// four-way, with the route read back from the parent of every tile.
void breadthFirst(benchmark::State& state, bool maze) {
    const std::vector<int32_t> cells = grid(maze);
    std::vector<int32_t> parent;
    std::deque<int32_t> queue;
    std::vector<int32_t> route;
    const int32_t goal = kSide * kSide - 1;
    for (auto _ : state) {
        parent.assign(cells.size(), -1);
        queue.clear();
        queue.push_back(0);
        parent[0] = 0;
        while (!queue.empty()) {
            const int32_t at = queue.front();
            queue.pop_front();
            if (at == goal) break;
            const int32_t x = at % kSide, y = at / kSide;
            const int32_t next[] = {y > 0 ? at - kSide : -1, y < kSide - 1 ? at + kSide : -1, x > 0 ? at - 1 : -1,
                                    x < kSide - 1 ? at + 1 : -1};
            for (int32_t n : next)
                if (n >= 0 && !cells[size_t(n)] && parent[size_t(n)] == -1) {
                    parent[size_t(n)] = at;
                    queue.push_back(n);
                }
        }
        route.clear();
        for (int32_t at = goal; at != 0; at = parent[size_t(at)]) route.push_back(at);
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["points"] = static_cast<double>(route.size() + 1);
}
void BM_BreadthFirstOpen(benchmark::State& state) { breadthFirst(state, false); }
void BM_BreadthFirstMaze(benchmark::State& state) { breadthFirst(state, true); }
BENCHMARK(BM_BreadthFirstOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreadthFirstMaze)->Unit(benchmark::kMillisecond);

// --- tile blocks ----------------------------------------------------------------------

// Sixteen 16 × 16 tiles of their own colours on a 64 × 64 sheet.
rt::Ref<platform::BitmapData> tileSheet() {
    auto sheet = rt::make<platform::BitmapData>(64, 64, true, 0);
    for (int i = 0; i < 16; ++i)
        sheet->fillRect(platform::Rectangle((i % 4) * 16, (i / 4) * 16, 16, 16), 0xFF000000u | uint32_t(i) * 0x0F0E0D);
    return sheet;
}

void BM_TileblockFillAndDraw(benchmark::State& state) {
    bench::tileWorld();
    PxG::random->set_initialSeed(5);
    const rt::Dynamic sheet(tileSheet());
    auto block = rt::make<PxTileblock>(0, 0, 1024, 1024);
    block->set_visible(true);
    for (auto _ : state) {
        block->loadTiles(sheet, 16, 16);
        bench::drawFrame([&] { block->draw(); });
    }
    state.counters["tiles"] = 64 * 64;
}
BENCHMARK(BM_TileblockFillAndDraw)->Unit(benchmark::kMillisecond);

// Baseline: the same 4,096 random tiles copied from the sheet into a
// 1024 × 1024 bitmap with copyPixels.
void BM_CopyTilesWithCopyPixels(benchmark::State& state) {
    PxG::staticInit();
    PxG::random->set_initialSeed(5);
    auto sheet = tileSheet();
    auto target = rt::make<platform::BitmapData>(1024, 1024, true, 0);
    for (auto _ : state) {
        target->fillRect(target->rect(), 0);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column) {
                const int tile = PxG::random->int_(0, 15);
                target->copyPixels(*sheet, platform::Rectangle((tile % 4) * 16, (tile / 4) * 16, 16, 16),
                                   platform::Point(column * 16, row * 16));
            }
        benchmark::DoNotOptimize(target.get());
    }
    state.counters["tiles"] = 64 * 64;
}
BENCHMARK(BM_CopyTilesWithCopyPixels)->Unit(benchmark::kMillisecond);

} // namespace
