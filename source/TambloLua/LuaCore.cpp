/*
 * Owns one Lua state and runs work on it as protected jobs, so that a Lua error ends the job and
 * not the game. load opens the state, stores a job runner in its registry and runs the script
 * file; enterRaw then fetches that runner for each job and counts how deeply jobs are nested. stop
 * may come from inside a job, so closing waits for the outermost one to return.
 */
#include "source/TambloLua/LuaCore.h"

#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/Watchdog.h"

#include <lua.hpp>

namespace tamblolua {

namespace {

// Made once per state, inside the state's first protected call.
int keepRunner(lua_State* L) {
    auto* ref = static_cast<int*>(lua_touserdata(L, 1));
    lua_pushcfunction(L, &runJob);
    *ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

} // namespace

LuaCore::~LuaCore() {
    if (lua) lua_close(lua);
    else if (closing_) lua_close(closing_);
}

std::optional<std::string> LuaCore::load(const std::string& path) {
    lua_State* L = luaL_newstate();
    if (!L) return std::string("not enough memory");
    // Storing the runner can itself run out of memory, and a Lua error outside a protected call
    // would end the process.
    if (lua_cpcall(L, &keepRunner, &runner_) != 0) {
        lua_close(L);
        return std::string("not enough memory");
    }
    lua = L;
    path_ = path;
    std::optional<std::string> error;
    auto run = [&](lua_State* S) { error = runScriptFile(S, path); };
    if (!enter(run) && !error) error = "the script's state could not be prepared";
    if (error) {
        lua_close(lua);
        lua = nullptr;
    }
    return error;
}

bool LuaCore::enterRaw(void (*run)(lua_State*, void*), void* data) {
    lua_State* L = lua;
    if (!L) return false;
    // The job lives in this frame and Lua gets only its address, which holds because lua_pcall
    // returns before the frame ends.
    Job job{run, data};
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 2)) return false;
    // The job runner is made once per state and kept in the registry:
    // lua_cpcall would make a new function object at every hook.
    lua_rawgeti(L, LUA_REGISTRYINDEX, runner_);
    lua_pushlightuserdata(L, &job);
    ++depth_;
    int status;
    {
        const watchdog::Entry seen(L, path_);
        status = lua_pcall(L, 1, 0, 0);
    }
    --depth_;
    // A failed call leaves its error message on the stack; this drops it.
    if (status != 0) lua_settop(L, top);
    if (depth_ == 0 && closing_) closeState();
    return status == 0;
}

void LuaCore::closeState() {
    lua_State* L = closing_;
    closing_ = nullptr;
    lua_close(L);
}

void LuaCore::set(const std::string& name, const rt::Dynamic& value) {
    auto job = [&](lua_State* L) {
        push(L, value);
        lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
    };
    enter(job);
}

void LuaCore::publish(const std::vector<std::pair<std::string, rt::Dynamic>>& globals) {
    for (const auto& [name, value] : globals) set(name, value);
}

void LuaCore::bind(const char* name, int (*dispatch)(lua_State*), void* host, const void* row) {
    auto job = [&](lua_State* L) {
        lua_pushlightuserdata(L, host);
        lua_pushlightuserdata(L, const_cast<void*>(row));
        // The host and row travel as upvalues 1 and 2, as bare pointers, so both must outlive the
        // state.
        lua_pushcclosure(L, dispatch, 2);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    };
    enter(job);
}

// Clearing `lua` first makes enterRaw refuse new jobs. At depth 2 the state stays open until both
// running jobs have returned, since closing it earlier would free it under them.
void LuaCore::stop() {
    if (!lua) return;
    lua_State* L = lua;
    lua = nullptr;
    closing_ = L;
    if (depth_ == 0) closeState();
}

} // namespace tamblolua
