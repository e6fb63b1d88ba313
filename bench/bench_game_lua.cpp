// Script hooks and callbacks: gameplay calls every script's hooks several
// times a frame (onUpdate, onUpdatePost, step and beat hooks), most of them
// missing, and scripts call callbacks in their own loops. Goals: a hook call
// through TambloLua::call (protected entry, conversions) within 3x of the raw
// lua_getfield + lua_pcall on the same state (the baseline below); a missing
// hook no dearer than the raw call of a missing hook (which pays for Lua's
// error message); a callback call through the binding (argument kinds,
// result conversion) within 3x of a plain C function bound directly.
// A frame's script traffic on the play screen (onUpdate, the cameraX,
// cameraY and botPlay globals, onUpdatePost) to 30 scripts, a third of them
// with the two hooks: under 30 us of CPU, beside the same traffic made with
// raw calls on the same states.
// A property path read by a script, getProperty("boyfriend.scale.x") in a
// Lua loop, within 3x of the same registry walk made in C++ (three reads by
// name from the play screen). getProperty("boyfriend.x") and
// setProperty("boyfriend.x", v) within 3x of raw C functions taking the
// same arguments: a path resolves to member sites once, then each call
// walks it again without a search by name. With the number write finding
// its member once and the play screen read without a dynamic value made of
// it (load 37-90 on 15 cores, medians of 5-7): setProperty 2.6-3.5x across
// six runs (most near 3.0x), getProperty 2.6-2.7x. On a later host the
// same build gave 3.2-3.6x for both; a callback then left its script
// without a locked operation, a kept path's text was compared in place and
// a two-part number path went straight to its member: getProperty 2.4-2.6x
// and setProperty 2.5-2.7x (25 interleaved runs on each of two cores, load
// 0.5; a short run still gave 3.0x once), the bound callback 2.0x its C
// function in one pinned run (from 3.5x; 2.9x in a short run).
#include "source/Boyfriend.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const script = R"(
    function onUpdate(elapsed) return elapsed end
    function loopCallback(n) local s = 0 for i = 1, n do s = s + getSongPosition() end return s end
    function loopPlain(n) local s = 0 for i = 1, n do s = s + plainPosition() end return s end
    function loopPath(n) local s = 0 for i = 1, n do s = s + getProperty('boyfriend.scale.x') end return s end
    function loopGetX(n) local s = 0 for i = 1, n do s = s + getProperty('boyfriend.x') end return s end
    function loopSetX(n) for i = 1, n do setProperty('boyfriend.x', i) end return 0 end
    function loopPlainPath(n) local s = 0 for i = 1, n do s = s + plainPath('boyfriend.x') end return s end
    function loopPlainSet(n) for i = 1, n do plainSet('boyfriend.x', i) end return 0 end
)";

int plainPosition(lua_State* L) {
    lua_pushnumber(L, 0);
    return 1;
}

// Raw C functions taking what getProperty and setProperty take: a path,
// and a value for the write.
double plainStore = 0;
int plainPath(lua_State* L) {
    size_t len = 0;
    const char* path = lua_tolstring(L, 1, &len);
    benchmark::DoNotOptimize(path);
    lua_pushnumber(L, static_cast<double>(len));
    return 1;
}
int plainSet(lua_State* L) {
    size_t len = 0;
    benchmark::DoNotOptimize(lua_tolstring(L, 1, &len));
    plainStore = lua_tonumber(L, 2);
    return 0;
}

rt::Ref<TambloLua> makeHost() {
    // Scripts run only from the game's folders: the working folder's mods/.
    std::filesystem::create_directories("mods");
    const std::filesystem::path path = "mods/bench_lua_" + std::to_string(::getpid()) + ".lua";
    std::ofstream(path) << script;
    auto host = rt::make<TambloLua>(path.string());
    std::filesystem::remove(path);
    lua_pushcfunction(host->lua, &plainPosition);
    lua_setglobal(host->lua, "plainPosition");
    lua_pushcfunction(host->lua, &plainPath);
    lua_setglobal(host->lua, "plainPath");
    lua_pushcfunction(host->lua, &plainSet);
    lua_setglobal(host->lua, "plainSet");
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

// A play screen with a player character, current while the benchmark runs.
struct PathScreen {
    PathScreen() {
        screen->boyfriend = rt::make<Boyfriend>(0, 0, "bf");
        PlayState::instance = screen;
    }
    ~PathScreen() { PlayState::instance = nullptr; }
    rt::Ref<PlayState> screen = rt::make<PlayState>();
};

void BM_GetPropertyPath1000(benchmark::State& state) {
    PathScreen play;
    loop(state, "loopPath");
}

// getProperty and setProperty on "boyfriend.x" beside raw C functions
// taking the same arguments: within 3x of them.
void BM_GetPropertyX1000(benchmark::State& state) {
    PathScreen play;
    loop(state, "loopGetX");
}
void BM_SetPropertyX1000(benchmark::State& state) {
    PathScreen play;
    loop(state, "loopSetX");
}
void BM_PlainPathCFunction1000(benchmark::State& state) { loop(state, "loopPlainPath"); }
void BM_PlainSetCFunction1000(benchmark::State& state) { loop(state, "loopPlainSet"); }

// The baseline: the same three reads by name, 1000 times.
void BM_ReflectPath1000(benchmark::State& state) {
    PathScreen play;
    const rt::Dynamic screen(play.screen);
    for (auto _ : state) {
        double s = 0;
        for (int i = 0; i < 1000; ++i) {
            std::string_view path = "boyfriend.scale.x";
            benchmark::DoNotOptimize(path);
            const rt::Dynamic bf = rt::getProperty(screen, path.substr(0, 9));
            const rt::Dynamic scale = rt::getProperty(bf, path.substr(10, 5));
            s += rt::getProperty(scale, path.substr(16)).asFloat();
        }
        benchmark::DoNotOptimize(s);
    }
}

// 30 hosts on a play screen; every third defines the two frame hooks.
rt::Ref<PlayState> frameScreen() {
    // Scripts run only from the game's folders: the working folder's mods/.
    const std::filesystem::path dir = "mods/bench_frame_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const auto hooked = dir / "hooked.lua";
    const auto plain = dir / "plain.lua";
    std::ofstream(hooked) << "function onUpdate(e) t = (t or 0) + e end function onUpdatePost(e) p = cameraX end";
    std::ofstream(plain) << "local x = 1";
    auto screen = rt::make<PlayState>();
    for (int i = 0; i < 30; ++i)
        screen->luaArray->push(rt::Dynamic(rt::make<TambloLua>((i % 3 == 0 ? hooked : plain).string())));
    std::filesystem::remove_all(dir);
    return screen;
}

void BM_ScriptFrame30(benchmark::State& state) {
    auto screen = frameScreen();
    auto args = rt::make<rt::Array>();
    args->push(rt::Dynamic(1.0 / 60));
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen->callOnLuas("onUpdate", args));
        screen->setOnLuas("cameraX", rt::Dynamic(x += 1));
        screen->setOnLuas("cameraY", rt::Dynamic(x));
        screen->setOnLuas("botPlay", rt::Dynamic(false));
        benchmark::DoNotOptimize(screen->callOnLuas("onUpdatePost", args));
    }
}

// The baseline: the same hooks and globals straight on the states.
void BM_RawScriptFrame30(benchmark::State& state) {
    auto screen = frameScreen();
    std::vector<lua_State*> states;
    for (const rt::Dynamic& item : screen->luaArray->items) states.push_back(item.as<TambloLua>()->lua);
    auto hook = [](lua_State* L, const char* name) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_pushnumber(L, 1.0 / 60);
        lua_pcall(L, 1, 1, 0);
        lua_pop(L, 1);
    };
    double x = 0;
    for (auto _ : state) {
        for (lua_State* L : states) hook(L, "onUpdate");
        x += 1;
        for (lua_State* L : states) {
            lua_pushnumber(L, x);
            lua_setfield(L, LUA_GLOBALSINDEX, "cameraX");
        }
        for (lua_State* L : states) {
            lua_pushnumber(L, x);
            lua_setfield(L, LUA_GLOBALSINDEX, "cameraY");
        }
        for (lua_State* L : states) {
            lua_pushboolean(L, 0);
            lua_setfield(L, LUA_GLOBALSINDEX, "botPlay");
        }
        for (lua_State* L : states) hook(L, "onUpdatePost");
    }
}

} // namespace

BENCHMARK(BM_RawHook);
BENCHMARK(BM_HostHook);
BENCHMARK(BM_RawMissingHook);
BENCHMARK(BM_HostMissingHook);
BENCHMARK(BM_PlainCFunction1000);
BENCHMARK(BM_BoundCallback1000);
BENCHMARK(BM_GetPropertyPath1000);
BENCHMARK(BM_ReflectPath1000);
BENCHMARK(BM_GetPropertyX1000);
BENCHMARK(BM_PlainPathCFunction1000);
BENCHMARK(BM_SetPropertyX1000);
BENCHMARK(BM_PlainSetCFunction1000);
BENCHMARK(BM_ScriptFrame30);
BENCHMARK(BM_RawScriptFrame30);
