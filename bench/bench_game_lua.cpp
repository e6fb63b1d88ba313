// Script hooks and callbacks: gameplay calls every script's hooks several
// times a frame (onUpdate, onUpdatePost, step and beat hooks), most of them
// missing, and scripts call callbacks in their own loops. Goals: a hook call
// through TambloLua::call (protected entry, conversions) within 3x of the raw
// lua_getfield + lua_pcall on the same state (the baseline below); a missing
// hook no dearer than the raw call of a missing hook (which pays for Lua's
// error message); a callback call through the binding (argument kinds,
// result conversion) within 3x of a plain C function bound directly.
#include "source/TambloLua.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const script = R"(
    function onUpdate(elapsed) return elapsed end
    function loopCallback(n) local s = 0 for i = 1, n do s = s + getSongPosition() end return s end
    function loopPlain(n) local s = 0 for i = 1, n do s = s + plainPosition() end return s end
)";

int plainPosition(lua_State* L) {
    lua_pushnumber(L, 0);
    return 1;
}

rt::Ref<TambloLua> makeHost() {
    const auto dir = std::filesystem::temp_directory_path() / ("bench_lua_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "bench.lua";
    std::ofstream(path) << script;
    auto host = rt::make<TambloLua>(path.string());
    std::filesystem::remove_all(dir);
    lua_pushcfunction(host->lua, &plainPosition);
    lua_setglobal(host->lua, "plainPosition");
    return host;
}

void rawHook(benchmark::State& state, const char* name) {
    auto host = makeHost();
    lua_State* L = host->lua;
    double t = 0;
    for (auto _ : state) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        lua_pushnumber(L, t += 1.0 / 60);
        if (lua_pcall(L, 1, 1, 0) == 0) benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

void hostHook(benchmark::State& state, const char* name) {
    auto host = makeHost();
    auto args = rt::make<rt::Array>();
    args->push(rt::Dynamic(0.0));
    double t = 0;
    for (auto _ : state) {
        args->items[0] = rt::Dynamic(t += 1.0 / 60);
        benchmark::DoNotOptimize(host->call(name, args));
    }
}

void BM_RawHook(benchmark::State& state) { rawHook(state, "onUpdate"); }
void BM_HostHook(benchmark::State& state) { hostHook(state, "onUpdate"); }
void BM_RawMissingHook(benchmark::State& state) { rawHook(state, "onMissing"); }
void BM_HostMissingHook(benchmark::State& state) { hostHook(state, "onMissing"); }

// 1000 calls from a Lua loop per iteration.
void loop(benchmark::State& state, const char* function) {
    auto host = makeHost();
    lua_State* L = host->lua;
    for (auto _ : state) {
        lua_getfield(L, LUA_GLOBALSINDEX, function);
        lua_pushnumber(L, 1000);
        if (lua_pcall(L, 1, 1, 0) == 0) benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}
void BM_PlainCFunction1000(benchmark::State& state) { loop(state, "loopPlain"); }
void BM_BoundCallback1000(benchmark::State& state) { loop(state, "loopCallback"); }

} // namespace

BENCHMARK(BM_RawHook);
BENCHMARK(BM_HostHook);
BENCHMARK(BM_RawMissingHook);
BENCHMARK(BM_HostMissingHook);
BENCHMARK(BM_PlainCFunction1000);
BENCHMARK(BM_BoundCallback1000);
