// The callback table and its binding. Each row becomes a C closure in the
// host's state carrying the host and the row, so a call always acts on the
// script whose state made it.
#include "source/TambloLua.h"

#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua/LuaValues.h"

#include <lua.hpp>

#include <exception>
#include <string>
#include <vector>

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

rt::Dynamic getSongPosition(TambloLua&, rt::Args) { return rt::Dynamic(Conductor::songPosition); }

// --- scripts starting, removing and closing scripts --------------------------------------------

// The script file a callback names, or "" after telling the script.
std::string scriptFileFor(TambloLua& host, const rt::Dynamic& name) {
    std::string path = Paths::findScriptFile(name.toString() + ".lua");
    if (path.empty()) host.luaTrace("Script doesn't exist!");
    return path;
}

bool isTrue(const rt::Dynamic& flag) { return flag.isBool() && flag.asBool(); }

rt::Dynamic addLuaScript(TambloLua& host, rt::Args args) {
    const std::string path = scriptFileFor(host, args[0]);
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (path.empty() || !play || !play->luaArray) return {};
    if (!isTrue(args[1])) {
        for (const rt::Dynamic& item : play->luaArray->items) {
            auto* running = dynamic_cast<TambloLua*>(item.asObject());
            if (running && running->scriptName == path) {
                host.luaTrace("The script \"" + path + "\" is already running!");
                return {};
            }
        }
    }
    // Hooked from the next dispatch on: a running one took its count already.
    auto script = rt::make<TambloLua>(path);
    if (play->luaArray) play->luaArray->push(rt::Dynamic(script));
    return {};
}

rt::Dynamic removeLuaScript(TambloLua& host, rt::Args args) {
    const std::string path = scriptFileFor(host, args[0]);
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (path.empty() || isTrue(args[1]) || !play || !play->luaArray) return {};
    auto& items = play->luaArray->items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        auto* running = dynamic_cast<TambloLua*>(it->asObject());
        if (running && running->scriptName == path) {
            // Off the list only: its state stays open.
            items.erase(it);
            break;
        }
    }
    return {};
}

rt::Dynamic closeScript(TambloLua& host, rt::Args args) {
    if (host.gonnaClose) return {};
    if (args[0].asBool()) host.luaTrace("Stopping lua script: " + host.scriptName);
    if (rt::Ref<PlayState> play = PlayState::instance.lock(); play && play->closeLuas)
        play->closeLuas->push(rt::Dynamic(rt::Ref<TambloLua>(&host)));
    host.gonnaClose = true;
    return {};
}

// Arguments arrive converted; a game error raised by the body reaches the
// script as a Lua error naming the callback.
int dispatch(lua_State* L) {
    auto* host = static_cast<TambloLua*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto* row = static_cast<const TambloLua::Callback*>(lua_touserdata(L, lua_upvalueindex(2)));
    int results = 0;
    bool failed = false;
    {
        const int passed = lua_gettop(L);
        std::vector<rt::Dynamic> args(row->kinds.size());
        for (size_t i = 0; i < args.size(); ++i) {
            rt::Dynamic value = static_cast<int>(i) < passed ? tamblolua::read(L, static_cast<int>(i) + 1)
                                                             : rt::Dynamic();
            if (value.isNull() && i < row->defaults.size()) value = row->defaults[i];
            args[i] = tamblolua::toKind(row->kinds[i], value);
        }
        rt::Dynamic out;
        std::string error;
        try {
            out = row->body(*host, rt::Args(args.data(), args.size()));
        } catch (const std::exception& e) {
            failed = true;
            error = e.what();
        } catch (...) {
            // Bodies never enter a state unprotected, so nothing of LuaJIT's
            // own unwinding can arrive here.
            failed = true;
            error = "unknown error";
        }
        if (failed) {
            luaL_where(L, 1);
            const std::string text = std::string(row->name) + ": " + error;
            lua_pushlstring(L, text.data(), text.size());
            lua_concat(L, 2);
        } else if (row->result != Result::None) {
            tamblolua::push(L, tamblolua::toResult(row->result, out));
            results = 1;
        }
    }
    if (failed) return lua_error(L);
    return results;
}

} // namespace

const std::vector<TambloLua::Callback>& TambloLua::callbacks() {
    static const std::vector<Callback> rows = {
        {"addLuaScript", {Kind::Text, Kind::Any}, {rt::Dynamic(), rt::Dynamic(false)}, Result::None, &addLuaScript},
        {"removeLuaScript", {Kind::Text, Kind::Any}, {rt::Dynamic(), rt::Dynamic(false)}, Result::None,
         &removeLuaScript},
        {"getSongPosition", {}, {}, Result::Number, &getSongPosition},
        {"close", {Kind::Flag}, {}, Result::None, &closeScript},
    };
    return rows;
}

void TambloLua::bindCallbacks(const std::vector<Callback>& rows) {
    for (const Callback& row : rows) {
        if (row.shadersOnly && !ClientPrefs::shaders) continue;
        auto job = [&](lua_State* L) {
            lua_pushlightuserdata(L, this);
            lua_pushlightuserdata(L, const_cast<Callback*>(&row));
            lua_pushcclosure(L, &dispatch, 2);
            lua_setfield(L, LUA_GLOBALSINDEX, row.name);
        };
        enter(job);
    }
}
