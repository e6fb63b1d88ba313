#pragma once
// The part of a script host every host shares: one LuaJIT state per script
// file, made, sandboxed and loaded the same way; the protected entry that
// every call into the state goes through, with a close asked for meanwhile
// put off until the outermost entry returns; the binding of a host's
// callback rows and the publishing of its globals. The gameplay host
// (TambloLua) and the chart editor's (EditorLua) each add their own rows,
// globals and hooks on top.
#include "runtime/Dynamic.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace tamblolua {

class LuaCore {
public:
    LuaCore() = default;
    ~LuaCore();
    LuaCore(const LuaCore&) = delete;
    LuaCore& operator=(const LuaCore&) = delete;

    // The script's state; null before loading, after a failed load and
    // after stop.
    lua_State* lua = nullptr;

    // Makes the state, keeps its job runner, opens the libraries behind the
    // sandbox and runs the file as a text chunk. Nothing when it ran; else
    // the error's text, and no state is left.
    std::optional<std::string> load(const std::string& path);

    // Runs fn(L) inside a protected call on the state: a Lua error or a C++
    // exception inside gives false and leaves the stack as it was. A host
    // without a state runs nothing.
    template <class F>
    bool enter(F& fn) {
        return enterRaw([](lua_State* L, void* data) { (*static_cast<F*>(data))(L); }, &fn);
    }

    // A global of the state, in one protected call of its own.
    void set(const std::string& name, const rt::Dynamic& value);
    // The globals in order, one protected set each: a script whose globals
    // table refuses a name loses that name, not the rest.
    void publish(const std::vector<std::pair<std::string, rt::Dynamic>>& globals);
    // Binds name as a C closure of dispatch with two upvalues: the host and
    // the row (light userdata; both must outlive the state).
    void bind(const char* name, int (*dispatch)(lua_State*), void* host, const void* row);

    // Closes the state: now, or once the entry running returns (a callback
    // of this very script may be running).
    void stop();

private:
    bool enterRaw(void (*run)(lua_State*, void*), void* data);
    void closeState();

    std::string path_; // the script's file, named by the watchdog
    int depth_ = 0;
    lua_State* closing_ = nullptr;
    int runner_ = 0; // registry reference of the protected job runner
};

} // namespace tamblolua
