/*
 * Hosts a Lua script for the chart editor's test play. The constructor loads the script, publishes
 * a set of globals, binds the callback table and then calls the script's onCreate. Calls from the
 * script all enter through dispatch, which finds the table row, reads the arguments by the row's
 * kinds and runs its body on the current EditorPlayState. Calls into the script go through call(),
 * which cleans the returned value and falls back to Function_Continue when there is no usable one.
 */
#include "source/editors/EditorLua.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/TambloLua/CallbackBodies.h"
#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/ObjectLookup.h"
#include "source/editors/EditorPlayState.h"

#include <lua.hpp>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Published to the script as globals of the same names, so that it can return them from its
// functions.
const int32_t EditorLua::Function_Stop = 1;
const int32_t EditorLua::Function_Continue = 0;

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

// --- what the callbacks reach: the running test play, by name ---------------------------------

rt::Dynamic state() {
    // Looked up anew on each callback, because the script may run when no test play exists; the
    // bodies then get null and have nothing to act on.
    rt::Ref<EditorPlayState> s = EditorPlayState::instance.lock();
    return s ? rt::Dynamic(s) : rt::Dynamic();
}

// Gives at least one part, so the caller may use back() unchecked: "a.b.c" gives a, b and c, and
// an empty path gives one empty part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(path.substr(start, dot - start));
    parts.push_back(path.substr(start));
    return parts;
}

// The object holding the path's last part (walked from the state), and that part.
std::pair<rt::Dynamic, std::string> walk(const rt::Dynamic& path) {
    std::vector<std::string> parts = splitPath(path.isNull() ? std::string() : path.toString());
    rt::Dynamic at = state();
    // Stops one part short, leaving the last for the caller to read or write: for "a.b.c" it reads
    // a from the state, then b from a, and returns b with "c". A null on the way ends the walk
    // with a null owner.
    for (size_t i = 0; i + 1 < parts.size() && !at.isNull(); ++i) at = rt::getProperty(at, parts[i]);
    return {at, parts.back()};
}

rt::Dynamic getProperty(rt::Args args) {
    auto [owner, last] = walk(args[0]);
    return owner.isNull() ? rt::Dynamic() : rt::getProperty(owner, last);
}

// Writes keep to the play screen's rules: a value of another kind, or a nil
// into a part the engine needs, leaves the field.
rt::Dynamic setProperty(rt::Args args) {
    auto [owner, last] = walk(args[0]);
    tamblolua::writeMember(owner, last, args[1]);
    return {};
}

// The name is used whole, not split at dots as walk does.
rt::Dynamic objectNamed(const rt::Dynamic& name) {
    rt::Dynamic s = state();
    if (s.isNull() || name.isNull()) return {};
    return rt::getProperty(s, name.toString());
}

// Null for anything but a typed group, which is how the group callbacks tell a group from a plain
// list.
PxTypedGroupBase* groupOf(const rt::Dynamic& object) { return dynamic_cast<PxTypedGroupBase*>(object.asObject()); }

// Null stands for both "not a list" and an index outside it, negative ones included, so callers
// need only one check.
rt::Dynamic elementAt(const rt::Dynamic& list, int32_t index) {
    const rt::Array* a = list.asArray();
    if (!a || index < 0 || index >= a->length()) return {};
    return a->items[static_cast<size_t>(index)];
}

// 3.0 passes and 2.5 does not; NaN fails too, as it never equals itself.
bool wholeNumber(const rt::Dynamic& v) { return v.isNumber() && std::trunc(v.asFloat()) == v.asFloat(); }

// The member of a typed group, or the element of a list, at index.
rt::Dynamic memberAt(const rt::Dynamic& object, int32_t index) {
    if (PxTypedGroupBase* group = groupOf(object)) {
        if (!group->members) return {};
        return rt::Dynamic(rt::Ref<PxBasic>(group->members->at(index)));
    }
    return elementAt(object, index);
}

rt::Dynamic getPropertyFromGroup(rt::Args args) {
    const rt::Dynamic object = objectNamed(args[0]);
    const rt::Dynamic member = memberAt(object, args[1].asInt());
    if (member.isNull()) return {};
    // In a plain list a whole-number field indexes the element (a list in a list).
    if (!groupOf(object) && wholeNumber(args[2])) return elementAt(member, args[2].asInt());
    return rt::getProperty(member, args[2].isNull() ? std::string() : args[2].toString());
}

rt::Dynamic setPropertyFromGroup(rt::Args args) {
    const rt::Dynamic object = objectNamed(args[0]);
    const rt::Dynamic member = memberAt(object, args[1].asInt());
    if (member.isNull()) return {};
    if (!groupOf(object) && wholeNumber(args[2])) {
        rt::Array* inner = const_cast<rt::Array*>(member.asArray());
        const int32_t i = args[2].asInt();
        // An index outside the inner list is ignored; the list never grows from here.
        if (inner && i >= 0 && i < inner->length()) inner->items[static_cast<size_t>(i)] = args[3];
        return {};
    }
    tamblolua::writeMember(member, args[2].isNull() ? std::string() : args[2].toString(), args[3]);
    return {};
}

rt::Dynamic removeFromGroup(rt::Args args) {
    const rt::Dynamic object = objectNamed(args[0]);
    const int32_t index = args[1].asInt();
    // The script may pass a boolean or a number, where any number but 0 after conversion to an
    // integer means keep. A kept member only leaves the group; otherwise it is killed and
    // destroyed as well.
    const bool keep = args[2].isBool() ? args[2].asBool() : args[2].isNumber() && args[2].asInt() != 0;
    if (PxTypedGroupBase* group = groupOf(object)) {
        // This reference keeps the member alive once the group has let go of it, because destroy()
        // still has to run on it.
        rt::Ref<PxBasic> member(group->members ? group->members->at(index) : nullptr);
        if (!member) return {};
        if (!keep) member->kill();
        group->remove(member.get(), true);
        if (!keep) member->destroy();
        return {};
    }
    // A list loses its first element equal to the one at index.
    if (rt::Array* list = const_cast<rt::Array*>(object.asArray())) {
        const rt::Dynamic element = elementAt(object, index);
        // An index outside the list gave a null element above; without this check the first null
        // in the list would be erased for it.
        if (index < 0 || index >= list->length()) return {};
        for (auto it = list->items.begin(); it != list->items.end(); ++it)
            if (*it == element) {
                // For [4, 7, 4] and index 2 this erases the first 4 and leaves [7, 4]. The loop
                // must end here, since erasing invalidates the iterator.
                list->items.erase(it);
                break;
            }
    }
    return {};
}

// Six hexadecimal digits are opaque; "0x" keeps the alpha it is given.
rt::Dynamic getColorFromHex(rt::Args args) {
    std::string text = args[0].isNull() ? std::string() : args[0].toString();
    // "00FF00" becomes "0xff00FF00".
    if (!text.starts_with("0x")) text = "0xff" + text;
    int32_t colour = 0;
    if (!rt::parseInt(text, colour)) return {};
    return rt::Dynamic(colour);
}

// The pointer carries no reference, so callers take one of their own before working on the sprite.
PxSprite* spriteNamed(const rt::Dynamic& name) { return dynamic_cast<PxSprite*>(objectNamed(name).asObject()); }

rt::Dynamic setGraphicSize(rt::Args args) {
    if (PxSprite* sprite = spriteNamed(args[0])) {
        rt::Ref<PxSprite> keep(sprite);
        // A height that is not a number goes in as 0. The hitbox is updated afterwards because it
        // has to follow the new size.
        sprite->setGraphicSize(args[1].asInt(), args[2].isNumber() ? args[2].asInt() : 0);
        sprite->updateHitbox();
    }
    return {};
}

rt::Dynamic scaleObject(rt::Args args) {
    if (PxSprite* sprite = spriteNamed(args[0])) {
        rt::Ref<PxSprite> keep(sprite);
        sprite->scale->set(args[1].asFloat(), args[2].asFloat());
        sprite->updateHitbox();
    }
    return {};
}

rt::Dynamic updateHitbox(rt::Args args) {
    if (PxSprite* sprite = spriteNamed(args[0])) {
        rt::Ref<PxSprite> keep(sprite);
        sprite->updateHitbox();
    }
    return {};
}

// One callback the script can call: its Lua name, how its arguments are read, whether it returns a
// value, and the function that does the work.
struct Row {
    const char* name;
    std::vector<Kind> kinds;
    // Matched to `kinds` by position, so the leading nulls in the table are there to put a default
    // on the third argument.
    std::vector<rt::Dynamic> defaults;
    Result result;
    rt::Dynamic (*body)(rt::Args);
};

// Lua keeps the address of each row from bindCallbacks on, and dispatch reads through it. The
// table must therefore stay static and never be resized after it is built.
const std::vector<Row>& rows() {
    constexpr Kind T = Kind::Text, I = Kind::Integer, N = Kind::Number, A = Kind::Any;
    static const std::vector<Row> table = {
        {"getProperty", {T}, {}, Result::Any, &getProperty},
        {"setProperty", {T, A}, {}, Result::None, &setProperty},
        {"getPropertyFromGroup", {T, I, A}, {}, Result::Any, &getPropertyFromGroup},
        {"setPropertyFromGroup", {T, I, A, A}, {}, Result::None, &setPropertyFromGroup},
        {"removeFromGroup", {T, I, A}, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)}, Result::None,
         &removeFromGroup},
        {"getColorFromHex", {T}, {}, Result::Any, &getColorFromHex},
        {"setGraphicSize", {T, I, A}, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0)}, Result::None,
         &setGraphicSize},
        {"scaleObject", {T, N, N}, {}, Result::None, &scaleObject},
        {"updateHitbox", {T}, {}, Result::None, &updateHitbox},
    };
    return table;
}

// Silent: a body that throws gives the script nothing, never an error.
int dispatch(lua_State* L) {
    // The row pointer given to bind arrives as the second upvalue; this lets one C function serve
    // the whole table.
    const auto* row = static_cast<const Row*>(lua_touserdata(L, lua_upvalueindex(2)));
    rt::Dynamic out;
    bool ok = true;
    {
        // Read outside the try, so only exceptions from the body are swallowed below.
        std::vector<rt::Dynamic> args = tamblolua::readArgs(L, row->kinds, row->defaults);
        try {
            out = row->body(rt::Args(args.data(), args.size()));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // The returned number tells Lua how many results were pushed. A Result::Any body that gives
    // null still returns one value.
    if (!ok || row->result == Result::None) return 0;
    tamblolua::push(L, out);
    return 1;
}

// A value handed back inside a table that is no Lua value the game reads
// comes as null, traced.
const rt::Dynamic& unsupported() {
    // Recognised by identity, not content, so an empty table from the script is not mistaken for
    // it. It has to remain a single shared object for that.
    static const rt::Dynamic marker(rt::make<rt::Anon>());
    return marker;
}

// Replaces each marker with null, rewriting lists and objects in place. `traced` is shared through
// the recursion, so one returned value yields at most one message however many markers it holds.
rt::Dynamic dropUnsupported(const rt::Dynamic& value, bool& traced, int depth) {
    if (value.kind() == unsupported().kind() && value.asObject() == unsupported().asObject()) {
        if (!traced) PX_TRACE("return value not supported");
        traced = true;
        return {};
    }
    // Bounds the recursion; whatever lies deeper is returned as it stands.
    if (depth > tamblolua::maxDepth) return value;
    if (rt::Array* a = const_cast<rt::Array*>(value.asArray()))
        for (rt::Dynamic& item : a->items) item = dropUnsupported(item, traced, depth + 1);
    else if (rt::Anon* o = const_cast<rt::Anon*>(value.asAnon()))
        for (const std::string& name : o->keys()) o->set(name, dropUnsupported(o->get(name), traced, depth + 1));
    return value;
}

} // namespace

EditorLua::EditorLua(const std::string& script) {
    // The same state, sandbox and load as the gameplay host: an editor
    // script gets no commands, native code or files outside the game's
    // folders either.
    if (std::optional<std::string> error = load(script)) {
        tamblolua::reportFailedLoad(*error);
        return;
    }
    PX_TRACE("Lua file loaded succesfully:" + script);
    // Globals and callbacks have to be in place before onCreate runs, as the script may use them
    // there. After a failed load none of the three steps happens.
    publishGlobals();
    bindCallbacks();
    call("onCreate", rt::make<rt::Array>());
}

EditorLua::~EditorLua() = default;

// The values are copies taken at this moment; a later change of tempo or settings reaches the
// script only through set().
void EditorLua::publishGlobals() {
    const Song* song = PlayState::SONG.get();
    // Reads one field of the current song, or gives null when no song is set, so the global is
    // still published.
    auto chart = [&](auto member) -> rt::Dynamic { return song ? rt::Dynamic(song->*member) : rt::Dynamic(); };
    std::vector<std::pair<std::string, rt::Dynamic>> globals = {
        {"Function_Stop", rt::Dynamic(Function_Stop)},
        {"Function_Continue", rt::Dynamic(Function_Continue)},
        {"inChartEditor", rt::Dynamic(true)},
        {"curBpm", rt::Dynamic(Conductor::bpm)},
        {"bpm", chart(&Song::bpm)},
        {"scrollSpeed", chart(&Song::speed)},
        {"crochet", rt::Dynamic(Conductor::crochet)},
        {"stepCrochet", rt::Dynamic(Conductor::stepCrochet)},
        {"songLength", rt::Dynamic(tamblolua::musicLength())},
        {"songName", chart(&Song::song)},
        {"screenWidth", rt::Dynamic(PxG::width)},
        {"screenHeight", rt::Dynamic(PxG::height)},
    };
    // Makes sixteen globals, from defaultPlayerStrumX0 to defaultOpponentStrumY3, all 0 here.
    for (int i = 0; i < 4; ++i)
        for (const char* strum :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            globals.emplace_back(strum + std::to_string(i), rt::Dynamic(0));
    globals.emplace_back("downscroll", rt::Dynamic(ClientPrefs::downScroll));
    globals.emplace_back("middlescroll", rt::Dynamic(ClientPrefs::middleScroll));
    publish(globals);
}

void EditorLua::bindCallbacks() {
    for (const Row& row : rows()) bind(row.name, &dispatch, this, &row);
    // Bound always here, whatever the shaders setting says.
    auto presence = [](lua_State* L) { DiscordClient::addLuaCallbacks(L); };
    enter(presence);
}

rt::Dynamic EditorLua::call(const std::string& name, const rt::Ref<rt::Array>& args) {
    rt::Dynamic result(Function_Continue);
    auto job = [&](lua_State* L) {
        const int count = args ? args->length() : 0;
        // Room for the function, its arguments and one spare slot.
        luaL_checkstack(L, count + 2, "too many arguments");
        // Both ways out return the stack to this height, so repeated calls do not fill it.
        const int top = lua_gettop(L);
        lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
        for (int i = 0; i < count; ++i) tamblolua::push(L, args->items[static_cast<size_t>(i)]);
        // A missing function or an error inside it counts as "go on", unreported.
        if (lua_pcall(L, count, 1, 0) != 0) {
            lua_settop(L, top);
            return;
        }
        // nil is allowed, so a function that returns nothing has its nil read as the result. A
        // function, userdata or thread is not, and leaves Function_Continue standing.
        if (resultIsAllowed(L, -1)) {
            bool traced = false;
            result = dropUnsupported(tamblolua::read(L, -1, unsupported()), traced, 0);
        }
        lua_settop(L, top);
    };
    if (!enter(job)) return rt::Dynamic(Function_Continue);
    return result;
}

void EditorLua::set(const std::string& name, const rt::Dynamic& value) { LuaCore::set(name, value); }

void EditorLua::stop() { LuaCore::stop(); }

// Judges only the value itself; what a returned table holds is left to dropUnsupported.
bool EditorLua::resultIsAllowed(lua_State* L, int32_t idx) {
    if (!L) return false;
    switch (lua_type(L, idx)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TTABLE: return true;
    default: return false; // function, userdata, thread, and beyond the stack
    }
}

// Registers the two constants and three methods under these names for lookup at run time; renaming
// one here changes what such lookups find.
PX_REGISTER(EditorLua, "editors.EditorLua") {
    r.staticField("Function_Stop", &EditorLua::Function_Stop);
    r.staticField("Function_Continue", &EditorLua::Function_Continue);
    r.method("call", &EditorLua::call);
    r.method("set", &EditorLua::set);
    r.method("stop", &EditorLua::stop);
}
