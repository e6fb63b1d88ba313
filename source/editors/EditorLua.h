#pragma once
// The reduced script host of the chart editor's test play: it runs one
// custom note-type script so that it can prepare its notes. Same load,
// error path and sandbox as the gameplay host, but 30 globals, ten
// callbacks acting on the running test play (EditorPlayState::instance,
// looked up at every call, so any two hosts act alike), and only the hook
// onCreate. Its callbacks never report: a name that finds nothing reads
// nil or does nothing.
#include "runtime/Reflect.h"
#include "source/TambloLua/LuaCore.h"

#include <cstdint>
#include <string>

struct lua_State;

class EditorLua : public rt::Object, public tamblolua::LuaCore {
    PX_CLASS(EditorLua, rt::Object)
public:
    static const int32_t Function_Stop;
    static const int32_t Function_Continue;

    // Loads and runs the file, sets the globals, binds the callbacks and
    // calls onCreate. A file that fails to load is alerted and traced and
    // leaves an inert host.
    explicit EditorLua(const std::string& script);
    ~EditorLua() override;
    EditorLua(const EditorLua&) = delete;
    EditorLua& operator=(const EditorLua&) = delete;

    // The state (lua) and the protected entry are the shared core's.

    // A global function's one result; Function_Continue without a state,
    // when the call fails and for a function, userdata or thread result.
    rt::Dynamic call(const std::string& name, const rt::Ref<rt::Array>& args);
    void set(const std::string& name, const rt::Dynamic& value);
    void stop();

    // True for nil, boolean, number, string and table at idx.
    static bool resultIsAllowed(lua_State* L, int32_t idx);

private:
    void publishGlobals();
    void bindCallbacks();
};
