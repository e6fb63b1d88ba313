/*
 * Carries values between the game and the Lua stack, and turns exceptions thrown by game code into
 * Lua errors. Plain numbers, and texts on the way in, are converted directly; the rest goes to a
 * walker made for that one call, so what it remembers of tables already met lasts for a single
 * conversion. Callback arguments are read, given their defaults and only then coerced by kind, and
 * answers go through the same coercions. Both walkers count depth from 0 at the outermost value
 * and replace just the part they refuse, so the rest still arrives.
 */
#include "source/TambloLua/LuaValues.h"

#include "runtime/Num.h"
#include "runtime/Trace.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

namespace tamblolua {

namespace {

// Game to Lua. Containers already pushed are remembered in a scratch table
// (keyed by the object's address) so shared parts cost one table, and the
// containers being filled are on `path` so a value that holds itself stops.
struct Pusher {
    lua_State* L;
    // Stack index of the scratch table, 0 until the first container needs one. It is created
    // before that container's own table, so it lies directly beneath the finished result.
    int memo = 0;
    std::vector<const rt::Object*> path;
    bool traced = false;

    // Pushes nil even when the trace is skipped, since the caller is about to store whatever is on
    // top of the stack. One conversion traces its first refusal only.
    void refuse(const char* why) {
        lua_pushnil(L);
        if (traced) return;
        traced = true;
        PX_TRACE(std::string("A value handed to a script ") + why + "; that part arrives as nil");
    }

    // Leaves exactly one value on the stack for whatever kind it meets; the filling loops in
    // container count on that when they address the table as -2 or -3.
    void value(const rt::Dynamic& v, int depth) {
        switch (v.kind()) {
        case rt::Kind::Bool: lua_pushboolean(L, v.asBool()); return;
        case rt::Kind::Int:
        case rt::Kind::Float: lua_pushnumber(L, v.asFloat()); return;
        case rt::Kind::String: {
            const std::string& s = v.asString();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case rt::Kind::Array:
        case rt::Kind::Object: container(v, depth); return;
        case rt::Kind::Null: lua_pushnil(L); return;
        // Instances, maps, functions, enum and class values stay in the game.
        default: return refuse("is not supported");
        }
    }

    void container(const rt::Dynamic& v, int depth) {
        const rt::Object* obj = v.asObject();
        // Must come before the scratch table is consulted: an object is recorded there only once
        // filled, so a loop back to it can be seen on the path alone.
        if (std::find(path.begin(), path.end(), obj) != path.end()) return refuse("holds itself");
        if (depth >= maxDepth) return refuse("is nested too deeply");
        // Four slots cover the scratch table, the new table, a key and a value. A nested container
        // asks for its own.
        luaL_checkstack(L, 4, "value too large");
        if (!memo) {
            lua_newtable(L);
            memo = lua_gettop(L);
        }
        lua_pushlightuserdata(L, const_cast<rt::Object*>(obj));
        lua_rawget(L, memo);
        // The table made at the first meeting is already on top and serves as the result.
        if (!lua_isnil(L, -1)) return;
        lua_pop(L, 1);
        path.push_back(obj);
        if (const rt::Array* a = v.asArray()) {
            lua_createtable(L, a->length(), 0);
            for (int32_t i = 0; i < a->length(); ++i) {
                value(a->items[i], depth + 1);
                // Lua counts from 1. A null item stores nil and so leaves a hole: 5, null, 7 gives
                // t[1] = 5 and t[3] = 7.
                lua_rawseti(L, -2, i + 1);
            }
        } else {
            const rt::Anon* o = v.asAnon();
            lua_createtable(L, 0, static_cast<int>(o->size()));
            for (const auto& [name, field] : o->fields()) {
                lua_pushlstring(L, name.data(), name.size());
                value(field, depth + 1);
                lua_rawset(L, -3);
            }
        }
        path.pop_back();
        lua_pushlightuserdata(L, const_cast<rt::Object*>(obj));
        // Copies the finished table from beneath the address key. The store takes both key and
        // copy, leaving the table itself on top as the result.
        lua_pushvalue(L, -2);
        lua_rawset(L, memo);
    }
};

// The finite test matters for infinity, which equals its own floor and would otherwise pass as
// whole.
bool integral(double k) { return std::isfinite(k) && k == std::floor(k); }

// Lua to game, with the same guards: a table inside itself or too deep is
// none, a table met twice converts once.
struct Reader {
    lua_State* L;
    // Stands in for values with no game form, such as functions and userdata, at whatever depth
    // they occur.
    rt::Dynamic opaque;
    // Keyed by table address, which identifies a table only while it is alive; the value being
    // read keeps its tables reachable meanwhile.
    std::unordered_map<const void*, rt::Dynamic> done;
    std::vector<const void*> path;
    bool traced = false;

    rt::Dynamic refuse(const char* why) {
        if (!traced) {
            traced = true;
            PX_TRACE(std::string("A table from a script ") + why + "; that part arrives as none");
        }
        return rt::Dynamic();
    }

    // The index must be absolute, because walking a table pushes keys and values that would shift
    // a relative one.
    rt::Dynamic value(int idx, int depth) {
        switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN: return rt::Dynamic(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return rt::Dynamic(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return rt::Dynamic(std::string_view(s, len));
        }
        case LUA_TTABLE: return table(idx, depth);
        case LUA_TNIL:
        case LUA_TNONE: return rt::Dynamic();
        default: return opaque;
        }
    }

    rt::Dynamic table(int idx, int depth) {
        const void* key = lua_topointer(L, idx);
        if (std::find(path.begin(), path.end(), key) != path.end()) return refuse("holds itself");
        if (auto it = done.find(key); it != done.end()) return it->second;
        if (depth >= maxDepth) return refuse("is nested too deeply");
        luaL_checkstack(L, 3, "table too large");

        // First pass: an array only when every key is a positive whole
        // number and the largest leaves few holes, so a lone large key never
        // asks for a huge array.
        size_t count = 0;
        bool numeric = true;
        double low = 0, high = 0;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            // Drops the value but leaves the key on top, as lua_next needs it to find the
            // following entry.
            lua_pop(L, 1);
            ++count;
            if (lua_type(L, -1) != LUA_TNUMBER || !integral(lua_tonumber(L, -1))) {
                numeric = false;
                continue;
            }
            const double k = lua_tonumber(L, -1);
            // Once a key has failed the number test these bounds may be incomplete, but numeric is
            // then false and they go unused.
            if (count == 1 || k < low) low = k;
            if (count == 1 || k > high) high = k;
        }
        // An empty table counts as an array. A lone key 18 still fits (2 × 1 + 16 = 18) and gives
        // 18 items, while a lone 19 becomes an object with one field. A key of 0 or below also
        // rules out an array.
        const bool array = numeric && (count == 0 || (low >= 1 && high <= 2.0 * static_cast<double>(count) + 16));

        path.push_back(key);
        rt::Dynamic out;
        if (array) {
            auto a = rt::make<rt::Array>();
            // Sized by the largest key rather than the count, so the holes stay none.
            a->items.resize(static_cast<size_t>(high));
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                const size_t k = static_cast<size_t>(lua_tonumber(L, -2));
                a->items[k - 1] = value(lua_gettop(L), depth + 1);
                lua_pop(L, 1);
            }
            out = rt::Dynamic(a);
        } else {
            // Fields are the string keys; a table of whole-number keys that
            // could not be an array keeps them as their decimal text.
            auto o = rt::make<rt::Anon>();
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                const int t = lua_type(L, -2);
                // The type is tested first because lua_tolstring turns a number key into a string
                // in place, which would confuse the next lua_next.
                if (t == LUA_TSTRING) {
                    size_t len = 0;
                    const char* s = lua_tolstring(L, -2, &len);
                    o->set(std::string_view(s, len), value(lua_gettop(L), depth + 1));
                } else if (numeric && t == LUA_TNUMBER) {
                    o->set(rt::Dynamic(static_cast<double>(lua_tonumber(L, -2))).toString(),
                           value(lua_gettop(L), depth + 1));
                }
                lua_pop(L, 1);
            }
            out = rt::Dynamic(o);
        }
        path.pop_back();
        done.emplace(key, out);
        return out;
    }
};

// Numbers lose their fraction first, so 0.5 is false and -1.5 is true. Text is false whatever it
// says.
bool flagOf(const rt::Dynamic& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return std::trunc(v.asFloat()) != 0;
    return false;
}

// Null stays null instead of becoming text, so an absent argument can still be told from a written
// one.
rt::Dynamic textOf(const rt::Dynamic& v) {
    if (v.isNull() || v.isString()) return v;
    return rt::Dynamic(v.toString());
}

} // namespace

// Expects the Job pointer as its sole argument and pops it, so the job starts on an empty stack.
// It returns no Lua results.
int runJob(lua_State* L) {
    auto* job = static_cast<Job*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    bool failed = false;
    {
        // This scope ends before lua_error, which may jump out without running destructors; by
        // then Lua holds its own copy of the message.
        std::string message;
        try {
            job->run(L, job->data);
        } catch (const std::exception& e) {
            failed = true;
            message = e.what();
        }
        if (failed) lua_pushlstring(L, message.data(), message.size());
    }
    if (failed) return lua_error(L);
    return 0;
}

std::string errorText(lua_State* L, int idx) {
    // lua_tolstring yields null for other types, so those are described by type name instead:
    // "(error object is a table value)".
    if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    return std::string("(error object is a ") + lua_typename(L, lua_type(L, idx)) + " value)";
}

// The caller's out must have room for one value per kind. Arguments beyond the kinds are ignored.
void readArgsInto(lua_State* L, const std::vector<TambloLua::Callback::Kind>& kinds,
                  const std::vector<rt::Dynamic>& defaults, rt::Dynamic* out) {
    const int passed = lua_gettop(L);
    for (size_t i = 0; i < kinds.size(); ++i) {
        rt::Dynamic value = static_cast<int>(i) < passed ? read(L, static_cast<int>(i) + 1) : rt::Dynamic();
        // An explicit nil takes the default just as a missing argument does. The defaults may be
        // fewer than the kinds, and they are coerced too.
        if (value.isNull() && i < defaults.size()) value = defaults[i];
        out[i] = toKind(kinds[i], value);
    }
}

std::vector<rt::Dynamic> readArgs(lua_State* L, const std::vector<TambloLua::Callback::Kind>& kinds,
                                  const std::vector<rt::Dynamic>& defaults) {
    std::vector<rt::Dynamic> args(kinds.size());
    readArgsInto(L, kinds, defaults, args.data());
    return args;
}

void push(lua_State* L, const rt::Dynamic& value) {
    // Numbers are most of what callbacks answer: no walker for them.
    if (value.isNumber()) {
        lua_pushnumber(L, value.asFloat());
        return;
    }
    Pusher p{L};
    p.value(value, 0);
    // Taking out the scratch table slides the result down into its place, so the stack grows by
    // one value only.
    if (p.memo) lua_remove(L, p.memo);
}

rt::Dynamic read(lua_State* L, int idx, const rt::Dynamic& opaque) {
    // With 5 values on the stack, -1 becomes 5. Pseudo-indices, from LUA_REGISTRYINDEX down, are
    // no stack positions and stay as they are.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
    // Only tables need the walker's memory of what it has seen.
    if (lua_type(L, idx) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return rt::Dynamic(std::string_view(s, len));
    }
    if (lua_type(L, idx) == LUA_TNUMBER) return rt::Dynamic(static_cast<double>(lua_tonumber(L, idx)));
    Reader r{L, opaque};
    return r.value(idx, 0);
}

// Never fails: a value of the wrong type becomes 0 or false. Text is not parsed, so "12" asked for
// as an Integer gives 0.
rt::Dynamic toKind(TambloLua::Callback::Kind kind, const rt::Dynamic& value) {
    using Kind = TambloLua::Callback::Kind;
    switch (kind) {
    case Kind::Text: return textOf(value);
    case Kind::Integer: return rt::Dynamic(value.isNumber() ? rt::toInt(value.asFloat()) : 0);
    case Kind::Number: return rt::Dynamic(value.isNumber() ? value.asFloat() : 0.0);
    case Kind::Flag: return rt::Dynamic(flagOf(value));
    case Kind::Any: return value;
    }
    return value;
}

// None discards whatever the callback answered. For the others a null answer follows toKind, so an
// Integer result reaches the script as 0 and a Text one as nil.
rt::Dynamic toResult(TambloLua::Callback::Result result, const rt::Dynamic& value) {
    using Result = TambloLua::Callback::Result;
    using Kind = TambloLua::Callback::Kind;
    switch (result) {
    case Result::None: return rt::Dynamic();
    case Result::Text: return toKind(Kind::Text, value);
    case Result::Integer: return toKind(Kind::Integer, value);
    case Result::Number: return toKind(Kind::Number, value);
    case Result::Flag: return toKind(Kind::Flag, value);
    case Result::Any: return value;
    }
    return value;
}

} // namespace tamblolua
