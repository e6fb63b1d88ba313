#pragma once
// STAND-IN for the script host, which is not built yet: a host knows its
// script's file and answers every hook with Function_Continue, as a host
// without a Lua state does. The real host replaces this class in place (same
// path, same registered name "TambloLua").
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class TambloLua : public rt::Object {
    PX_CLASS(TambloLua, rt::Object)
public:
    // Hook results: only Function_Stop vetoes.
    static const int32_t Function_Stop;
    static const int32_t Function_Continue;

    explicit TambloLua(const std::string& script = "");

    std::string scriptName;
    bool closed = false;
    bool gonnaClose = false;

    // Virtual so the play screen's tests can answer hooks without a Lua file.
    virtual rt::Dynamic call(const std::string& event, const rt::Ref<rt::Array>& args);
    virtual void set(const std::string& variable, const rt::Dynamic& data);
    void stop();
};
