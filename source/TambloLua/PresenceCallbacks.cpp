// The presence client's one script callback, changePresence: bound by both
// hosts over the table's row of that name.
#include "source/Discord.h"
#include "source/TambloLua.h"
#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/Watchdog.h"

#include <lua.hpp>

#include <exception>
#include <vector>

namespace {

int scriptChangePresence(lua_State* L) {
    using Kind = TambloLua::Callback::Kind;
    static const std::vector<Kind> kinds = {Kind::Text, Kind::Text, Kind::Text, Kind::Any, Kind::Any};
    bool ok = true;
    {
        std::vector<rt::Dynamic> args = tamblolua::readArgs(L, kinds, {});
        try {
            const tamblolua::watchdog::GameCode away;
            DiscordClient::changePresenceFromScript(rt::Args(args.data(), args.size()));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // Raised only once the values above are gone: no C++ object is skipped
    // by the error's jump.
    if (!ok) return luaL_error(L, "changePresence: the presence could not be set");
    return 0;
}

} // namespace

void DiscordClient::addLuaCallbacks(lua_State* L) {
    lua_pushcfunction(L, &scriptChangePresence);
    lua_setfield(L, LUA_GLOBALSINDEX, "changePresence");
}
