// Mod scripts are run on purpose, but they get no more of the machine than
// the game's own folders: no commands, no native code, no byte code, and file
// access only under mods/, assets/ and the save folder.
#include "source/TambloLua/LuaValues.h"

#include "pixie/util/PxSharedObject.h"
#include "platform/assets/Manifest.h"
#include "runtime/EntryGuard.h"
#include "runtime/Trace.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tamblolua {

namespace {

// Upvalues of a guarded library function: the original, the save folder,
// the bit mask of the arguments that are paths, and the function's name.
int guardedCall(lua_State* L) {
    const char* save = lua_tostring(L, lua_upvalueindex(2));
    const lua_Integer mask = lua_tointeger(L, lua_upvalueindex(3));
    const int n = lua_gettop(L);
    for (int i = 1; i <= n && i <= 8; ++i) {
        if (!(mask & (1 << (i - 1)))) continue;
        const int t = lua_type(L, i);
        // Files and nil are the library's own business (a handle, stdin).
        if (t != LUA_TSTRING && t != LUA_TNUMBER) continue;
        size_t len = 0;
        const char* path = lua_tolstring(L, i, &len);
        if (!allowedPath(std::string_view(path, len), save ? save : ""))
            return luaL_error(L, "%s: \"%s\" is outside the game's folders", lua_tostring(L, lua_upvalueindex(4)),
                              path);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

void guard(lua_State* L, int table, const char* name, int mask, const std::string& save, const char* shown) {
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlstring(L, save.data(), save.size());
    lua_pushinteger(L, mask);
    lua_pushstring(L, shown);
    lua_pushcclosure(L, &guardedCall, 4);
    lua_setfield(L, table, name);
}

void removeField(lua_State* L, int table, const char* name) {
    lua_pushnil(L);
    lua_setfield(L, table, name);
}

// load and loadstring with the mode forced to text; upvalue 1 is the
// library's load.
int textLoad(lua_State* L) {
    lua_settop(L, 4);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L);
}

int textLoadString(lua_State* L) {
    lua_settop(L, 2);
    lua_pushnil(L);
    lua_pushnil(L);
    return textLoad(L);
}

// Checks the optional path argument 1 of loadfile and dofile (none reads
// standard input, as the library does).
const char* checkedFile(lua_State* L, const char* shown) {
    const char* path = luaL_optstring(L, 1, nullptr);
    size_t len = path ? lua_objlen(L, 1) : 0;
    if (path && !allowedPath(std::string_view(path, len), lua_tostring(L, lua_upvalueindex(1))))
        luaL_error(L, "%s: \"%s\" is outside the game's folders", shown, path);
    return path;
}

int textLoadFile(lua_State* L) {
    const char* path = checkedFile(L, "loadfile");
    if (luaL_loadfilex(L, path, "t") != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (lua_istable(L, 3)) {
        lua_pushvalue(L, 3);
        lua_setfenv(L, -2);
    }
    return 1;
}

int textDoFile(lua_State* L) {
    const char* path = checkedFile(L, "dofile");
    lua_settop(L, 1);
    if (luaL_loadfilex(L, path, "t") != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The searcher of Lua modules: the templates of package.path (upvalue 1 is
// the package table, upvalue 2 the save folder), each file checked, text
// only. Leaves the loaded chunk, the list of files tried, or an error text;
// true for the error, which the caller raises once no C++ value is alive.
bool findModule(lua_State* L, const char* name, const char* templates, const char* save) {
    std::string module(name);
    for (char& c : module)
        if (c == '.') c = '/';
    std::string tried;
    const std::string all(templates);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start);
        start = end + 1;
        if (candidate.empty()) continue;
        for (size_t at = candidate.find('?'); at != std::string::npos; at = candidate.find('?', at + module.size()))
            candidate.replace(at, 1, module);
        if (allowedPath(candidate, save ? save : "")) {
            if (std::FILE* f = std::fopen(candidate.c_str(), "r")) {
                std::fclose(f);
                if (luaL_loadfilex(L, candidate.c_str(), "t") == 0) return false;
                const std::string reason = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
                lua_pop(L, 1);
                const std::string text =
                    "error loading module '" + std::string(name) + "' from file '" + candidate + "':\n\t" + reason;
                lua_pushlstring(L, text.data(), text.size());
                return true;
            }
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return false;
}

int searchLua(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* templates = lua_tostring(L, -1);
    if (!templates) return luaL_error(L, "'package.path' must be a string");
    if (findModule(L, name, templates, lua_tostring(L, lua_upvalueindex(2)))) return lua_error(L);
    return 1;
}

// debug.getinfo without the function of a frame: an error handler or a
// finalizer runs on top of a wrapped library function, whose original would
// otherwise be one field away. Levels count from the script's caller, so the
// level passed on steps over this wrapper.
int getinfoWithoutFunctions(lua_State* L) {
    const bool otherThread = lua_type(L, 1) == LUA_TTHREAD && lua_tothread(L, 1) != L;
    const int level = lua_type(L, 1) == LUA_TTHREAD ? 2 : 1;
    if (!otherThread && lua_type(L, level) == LUA_TNUMBER) {
        lua_pushinteger(L, lua_tointeger(L, level) + 1);
        lua_replace(L, level);
    }
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, 1);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "func");
    }
    return 1;
}

} // namespace

bool allowedPath(std::string_view path, std::string_view saveFolder) {
    // The save folder counts only as the absolute folder it is meant to be.
    if (!saveFolder.empty() && saveFolder.front() != '/') saveFolder = {};
    return platform::staysInsideFolders(path, {"mods", "assets", saveFolder});
}

std::string saveFolder() {
    const std::string file = PxSharedObject::getPath("", "save");
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

void installSandbox(lua_State* L, const std::string& save) {
    lua_getglobal(L, "os");
    const int os = lua_gettop(L);
    removeField(L, os, "execute");
    removeField(L, os, "exit");
    // tmpname makes a file in the system's temporary folder; getenv reads
    // the player's environment: neither is the game's business.
    removeField(L, os, "tmpname");
    removeField(L, os, "getenv");
    guard(L, os, "remove", 1, save, "os.remove");
    guard(L, os, "rename", 3, save, "os.rename");
    lua_settop(L, os - 1);

    lua_getglobal(L, "io");
    const int io = lua_gettop(L);
    removeField(L, io, "popen");
    guard(L, io, "open", 1, save, "io.open");
    guard(L, io, "lines", 1, save, "io.lines");
    guard(L, io, "input", 1, save, "io.input");
    guard(L, io, "output", 1, save, "io.output");
    lua_settop(L, io - 1);

    lua_getglobal(L, "package");
    const int package = lua_gettop(L);
    removeField(L, package, "loadlib");
    removeField(L, package, "cpath");
    // searchpath would tell whether any file of the machine exists.
    removeField(L, package, "searchpath");
    lua_pushliteral(L, "mods/?.lua;assets/?.lua");
    lua_setfield(L, package, "path");
    lua_getfield(L, package, "preload");
    if (lua_istable(L, -1)) removeField(L, lua_gettop(L), "ffi");
    lua_pop(L, 1);
    // Searchers: the preloaded modules, then our own for Lua files; the
    // native-library searchers go.
    lua_getfield(L, package, "loaders");
    const int loaders = lua_gettop(L);
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, loaders, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, package);
    lua_pushlstring(L, save.data(), save.size());
    lua_pushcclosure(L, &searchLua, 2);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, package, "loaders");
    lua_settop(L, package - 1);

    lua_getglobal(L, "load");
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, &textLoad, 1);
    lua_setglobal(L, "load");
    lua_pushcclosure(L, &textLoadString, 1);
    lua_setglobal(L, "loadstring");
    lua_pushlstring(L, save.data(), save.size());
    lua_pushcclosure(L, &textLoadFile, 1);
    lua_setglobal(L, "loadfile");
    lua_pushlstring(L, save.data(), save.size());
    lua_pushcclosure(L, &textDoFile, 1);
    lua_setglobal(L, "dofile");

    // The originals wrapped above sit in upvalues and, while they run, on
    // the stack: the debug functions that reach upvalues, the registry,
    // hooks or the values of a frame go, and getinfo loses its "func".
    lua_getglobal(L, "debug");
    const int debug = lua_gettop(L);
    if (lua_istable(L, debug)) {
        for (const char* name : {"getupvalue", "setupvalue", "upvalueid", "upvaluejoin", "getregistry", "sethook",
                                 "getlocal", "setlocal"})
            removeField(L, debug, name);
        lua_getfield(L, debug, "getinfo");
        lua_pushcclosure(L, &getinfoWithoutFunctions, 1);
        lua_setfield(L, debug, "getinfo");
    }
    lua_settop(L, debug - 1);
}

std::optional<std::string> runScriptFile(lua_State* L, const std::string& path) {
    // The game names scripts below its folders; through a link a mod could
    // name any Lua file of the machine.
    if (!platform::staysInsideGameFolders(path)) return "\"" + path + "\" is outside the game's folders";
    luaL_openlibs(L);
    installSandbox(L, saveFolder());
    const int top = lua_gettop(L);
    int status = luaL_loadfilex(L, path.c_str(), "t");
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    std::optional<std::string> error;
    if (status != 0) error = errorText(L, -1);
    lua_settop(L, top);
    return error;
}

void reportFailedLoad(const std::string& error) {
    rt::showMessageBox("Error on .LUA script!", error);
    PX_TRACE("Error on .LUA script! " + error);
}

} // namespace tamblolua
