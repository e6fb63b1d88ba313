#include "source/TambloLua.h"

const int32_t TambloLua::Function_Stop = 1;
const int32_t TambloLua::Function_Continue = 0;

TambloLua::TambloLua(const std::string& script) : scriptName(script) {}

rt::Dynamic TambloLua::call(const std::string&, const rt::Ref<rt::Array>&) { return rt::Dynamic(Function_Continue); }

void TambloLua::set(const std::string&, const rt::Dynamic&) {}

void TambloLua::stop() { closed = true; }

PX_REGISTER(TambloLua, "TambloLua") {
    r.field("scriptName", &TambloLua::scriptName);
    r.field("closed", &TambloLua::closed);
    r.field("gonnaClose", &TambloLua::gonnaClose);
    r.staticField("Function_Stop", &TambloLua::Function_Stop);
    r.staticField("Function_Continue", &TambloLua::Function_Continue);
    r.method("call", &TambloLua::call);
    r.method("set", &TambloLua::set);
    r.method("stop", &TambloLua::stop);
}
