#pragma once
// How values cross between a Lua state and the game, and the sandbox a state
// gets before its script runs. Internal to the script host.
#include "source/TambloLua.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblolua {

// Nesting deeper than this crosses as nil (Lua) or none (game), both ways.
constexpr int maxDepth = 64;

// Pushes value by the host's rules: none as nil, Bool as boolean, numbers as
// numbers, String as string, arrays as tables keyed 1..n, anonymous objects
// as tables keyed by field name; other kinds as nil, with a notice in the
// trace log. A container met again inside itself crosses as nil; one met
// twice elsewhere is one table.
void push(lua_State* L, const rt::Dynamic& value);

// The value at idx: boolean as Bool, number as Float, string as String, a
// table as an array (positive integral keys only, the largest at most
// 2 x count + 16) or else an anonymous object; nil as none, and a function,
// userdata or thread as `opaque`.
rt::Dynamic read(lua_State* L, int idx, const rt::Dynamic& opaque = rt::Dynamic());

// A call's arguments, one per declared kind: a missing or nil one takes its
// default (when there is one), then its kind.
std::vector<rt::Dynamic> readArgs(lua_State* L, const std::vector<TambloLua::Callback::Kind>& kinds,
                                  const std::vector<rt::Dynamic>& defaults);
// The same into out, which holds one value per kind.
void readArgsInto(lua_State* L, const std::vector<TambloLua::Callback::Kind>& kinds,
                  const std::vector<rt::Dynamic>& defaults, rt::Dynamic* out);

// A job run inside a protected call: runJob(L) takes the job as the light
// userdata at index 1. A C++ exception is turned into a Lua error there,
// once the job's own values are gone, so none crosses LuaJIT's frames.
struct Job {
    void (*run)(lua_State*, void*);
    void* data;
};
int runJob(lua_State* L);

// The text of an error value: strings and numbers as they are; anything
// else is named by its type so a script that raises a table still shows why.
std::string errorText(lua_State* L, int idx);

// A callback argument or result in its declared kind.
rt::Dynamic toKind(TambloLua::Callback::Kind kind, const rt::Dynamic& value);
rt::Dynamic toResult(TambloLua::Callback::Result result, const rt::Dynamic& value);

// Takes the dangerous parts of the standard libraries away and keeps file
// access inside the game's folders; runs inside a protected call, after the
// libraries are open and before the script's chunk.
void installSandbox(lua_State* L, const std::string& saveFolder);

// Inside a protected call on a fresh state: opens the standard libraries,
// installs the sandbox and runs the file as a text chunk with no arguments.
// Nothing when it ran, else the error's text.
std::optional<std::string> runScriptFile(lua_State* L, const std::string& path);

// The alert and the trace of a script that failed to load.
void reportFailedLoad(const std::string& error);

// True when scripts may open path: relative inside "mods/" or "assets/", or
// absolute inside saveFolder; never with a ".." part or a NUL.
bool allowedPath(std::string_view path, std::string_view saveFolder);

// The folder the game's save files live in.
std::string saveFolder();

// The length of the music the sound front end holds now; 0 without one (no
// game, nothing playing yet) rather than a read through nothing.
double musicLength();

} // namespace tamblolua
