/*
 * Starts one Lua script and carries calls and values between it and the game. The constructor
 * loads the file, publishes the globals, binds the callbacks and only then calls onCreate, so that
 * hook is the first that can rely on all of them. Work on the Lua state here is passed to enter as
 * a job, and a hook that cannot answer counts as Function_Continue. The static lookups at the end
 * resolve names against the running play screen and give null when there is none.
 */
#include "source/TambloLua.h"

#include "pixie/text/PxText.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/PlayState.h"
#include "source/ShaderEffects.h"
#include "source/TambloLua/LuaValues.h"

#include <lua.hpp>

#include <exception>
#include <optional>

const int32_t TambloLua::Function_Stop = 1;
const int32_t TambloLua::Function_Continue = 0;

TambloLua::TambloLua(const std::string& scriptPath) {
    if (scriptPath.empty()) return;
    if (std::optional<std::string> error = load(scriptPath)) {
        tamblolua::reportFailedLoad(*error);
        // Leaves accessedProps null, which is why stop tests it before clearing.
        return;
    }
    scriptName = scriptPath;
    PX_TRACE("Lua file loaded succesfully:" + scriptPath);
    accessedProps = rt::make<rt::Map>();
    publishGlobals();
    bindCallbacks(callbacks());
    // The presence client binds its own "changePresence" over the row's,
    // after the effects and with them.
    if (ClientPrefs::shaders) {
        auto presence = [](lua_State* L) { DiscordClient::addLuaCallbacks(L); };
        enter(presence);
    }
    call("onCreate", rt::make<rt::Array>());
}

TambloLua::~TambloLua() = default;

void TambloLua::set(const std::string& name, const rt::Dynamic& value) { LuaCore::set(name, value); }

// Calls the global function of that name and returns its first result. The answer starts as
// Function_Continue and changes only after the hook has run without an error.
rt::Dynamic TambloLua::call(const std::string& name, const rt::Ref<rt::Array>& args) {
    rt::Dynamic result(Function_Continue);
    auto job = [&](lua_State* L) {
        const int count = args ? args->length() : 0;
        // Room for the function, its arguments and one spare slot: 3 arguments ask for 5. A null
        // args counts as no arguments.
        luaL_checkstack(L, count + 2, "too many arguments");
        lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
        // Most hooks are missing from most scripts: answer those before Lua
        // words an error message nobody reads.
        if (lua_isnil(L, -1)) return;
        for (int i = 0; i < count; ++i) tamblolua::push(L, args->items[static_cast<size_t>(i)]);
        // A missing function or an error inside it counts as "go on".
        if (lua_pcall(L, count, 1, 0) != 0) return;
        result = tamblolua::read(L, -1, rt::Dynamic(Function_Continue));
    };
    // If the job could not be completed, whatever it stored is ignored.
    if (!enter(job)) return rt::Dynamic(Function_Continue);
    return result;
}

void TambloLua::stop() {
    // A host made with no path has neither a state nor an accessedProps map, so it leaves here.
    if (!lua) return;
    if (accessedProps) accessedProps->clear();
    LuaCore::stop();
}

// Only the boolean true and the exact text "true" count: 1, "True" and an unset global all give
// false.
bool TambloLua::getBool(const std::string& name) {
    bool result = false;
    auto job = [&](lua_State* L) {
        lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
        // The type is checked first because lua_toboolean alone would take any value but nil and
        // false as true.
        if (lua_type(L, -1) == LUA_TBOOLEAN) result = lua_toboolean(L, -1) != 0;
        else if (lua_type(L, -1) == LUA_TSTRING) result = std::string_view(lua_tostring(L, -1)) == "true";
        // Popped only after the comparison, since the text belongs to Lua and is sure to stay
        // valid only while it is on the stack.
        lua_pop(L, 1);
    };
    enter(job);
    return result;
}

// The two checks are separate: ignoreCheck skips luaDebugMode only, so a deprecated message still
// needs luaDeprecatedWarnings set in the script.
void TambloLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    // Without a play screen the text still reaches the trace.
    if (rt::Ref<PlayState> play = PlayState::instance.lock()) play->addTextToDebug(text);
    PX_TRACE(text);
}

rt::Ref<rt::Object> TambloLua::getInstance() {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    // Looked up by name: the game-over screen is a class of its own screen.
    if (play && play->isDead)
        if (const rt::ClassInfo* over = rt::findClass("GameOverSubstate"))
            return rt::Ref<rt::Object>(rt::getStatic(*over, "instance").asObject());
    return play;
}

rt::Ref<PxText> TambloLua::getTextObject(const std::string& name) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play) return nullptr;
    const rt::Dynamic key(name);
    // A tag in modchartTexts wins over a play screen field of the same name.
    rt::Dynamic found = play->modchartTexts && play->modchartTexts->exists(key) ? play->modchartTexts->get(key)
                                                                                 : rt::getProperty(play.get(), name);
    // The cast gives null when the value found is not a PxText.
    return rt::Ref<PxText>(found.as<PxText>());
}

rt::Ref<ChromaticAberrationEffect> TambloLua::shaderFromString(const std::string&) {
    return rt::make<ChromaticAberrationEffect>();
}

PX_REGISTER(TambloLua, "TambloLua") {
    r.field("scriptName", &TambloLua::scriptName);
    r.field("gonnaClose", &TambloLua::gonnaClose);
    r.field("accessedProps", &TambloLua::accessedProps);
    r.staticField("Function_Stop", &TambloLua::Function_Stop);
    r.staticField("Function_Continue", &TambloLua::Function_Continue);
    r.method("set", &TambloLua::set);
    r.method("call", &TambloLua::call);
    r.method("stop", &TambloLua::stop);
    r.method("getBool", &TambloLua::getBool);
    // Repeats the defaults declared in the header, for calls made by reflection; change both
    // together.
    r.method("luaTrace", &TambloLua::luaTrace, {rt::Dynamic(false), rt::Dynamic(false)});
    r.staticMethod("getInstance", &TambloLua::getInstance);
    r.staticMethod("getTextObject", &TambloLua::getTextObject);
    r.staticMethod("shaderFromString", &TambloLua::shaderFromString);
    r.staticMethod("getObjectDirectly", &TambloLua::getObjectDirectly, {rt::Dynamic(true)});
    r.staticMethod("getPropertyLoopThingWhatever", &TambloLua::getPropertyLoopThingWhatever, {rt::Dynamic(true)});
    r.staticMethod("getGroupStuff", &TambloLua::getGroupStuff);
    r.staticMethod("setGroupStuff", &TambloLua::setGroupStuff);
    r.staticMethod("resetTextTag", &TambloLua::resetTextTag);
    r.staticMethod("cancelTween", &TambloLua::cancelTween);
    r.staticMethod("cancelTimer", &TambloLua::cancelTimer);
    r.staticMethod("tweenShit", &TambloLua::tweenShit);
}
