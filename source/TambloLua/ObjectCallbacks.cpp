// The rows that read and write objects by name: properties by dotted path,
// members of groups and arrays, class statics, the draw order, overlap,
// pixel colours, midpoints and screen positions, and debugPrint. Names
// resolve by the rules in ObjectLookup.cpp; problems reach the script only
// through its own luaTrace.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxBasic.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "platform/bitmap/BitmapData.h"
#include "source/PlayState.h"
#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/ObjectLookup.h"
#include "source/TambloLua/Watchdog.h"

#include <lua.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tamblolua::cb {

namespace {

// A text argument as a name; a missing one is the text "null", as it reads
// in messages, and names nothing.
std::string nameOf(const rt::Dynamic& arg) { return arg.isString() ? arg.asString() : arg.toString(); }

// The path argument of the group rows, which scripts also give as a number.
std::optional<int32_t> wholeNumber(const rt::Dynamic& path) {
    if (!path.isNumber()) return std::nullopt;
    const double v = path.asFloat();
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(v);
}

rt::Dynamic gameObject() { return rt::Dynamic(TambloLua::getInstance()); }

void missingMember(TambloLua& host, int32_t index, const std::string& group) {
    host.luaTrace("Object #" + std::to_string(index) + " from group: " + group + " doesn't exist!");
}

void missingObject(TambloLua& host, const std::string& name) {
    host.luaTrace("Object " + name + " doesn't exist!");
}

// What a group row addresses: the game object's field of that name, and
// either the group it holds or the array it holds (null for neither).
struct GroupRef {
    rt::Dynamic field;
    PxTypedGroupBase* group = nullptr;
    rt::Array* array = nullptr;

    explicit GroupRef(const std::string& name) : field(readMember(gameObject(), name)) {
        group = field.as<PxTypedGroupBase>();
        if (!group) array = field.asArray();
    }
    PxBasic* member(int32_t index) const { return group->members ? group->members->at(index) : nullptr; }
    bool inside(int32_t index) const { return index >= 0 && index < array->length(); }
};

void runUpdateHitbox(const rt::Dynamic& target) {
    if (auto* sprite = target.as<PxSprite>()) {
        sprite->updateHitbox();
        return;
    }
    const rt::ClassInfo* cls = rt::classOf(target);
    if (const rt::MemberInfo* m = cls ? cls->find("updateHitbox") : nullptr; m && m->isMethod())
        rt::callMethod(target, "updateHitbox");
}

// The draw list of the game object, or null when it has none.
PxTypedGroupBase* drawList() { return dynamic_cast<PxTypedGroupBase*>(TambloLua::getInstance().get()); }

int32_t orderOf(PxTypedGroupBase* list, const PxBasic* basic) {
    return list && list->members ? list->members->indexOf(basic) : -1;
}

// A script sprite or text by tag (in that order), when it is on the play
// screen's registries.
rt::Dynamic scriptObject(const std::string& tag) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play) return {};
    const rt::Dynamic key(tag);
    for (const rt::Ref<rt::Map>* registry : {&play->modchartSprites, &play->modchartTexts})
        if (*registry && registry->get()->size())
            if (rt::Dynamic found = (*registry)->get(key); !found.isNull()) return found;
    return {};
}

// The midpoint rows: x and y of a pooled point, given back at once.
template <class T>
double pointPart(const std::string& name, rt::Ref<PxPoint> (T::*get)(const rt::Ref<PxPoint>&), bool wantX) {
    auto* object = TambloLua::getObjectDirectly(name).as<T>();
    if (!object) return 0;
    rt::Ref<PxPoint> point = (object->*get)(nullptr);
    const double value = wantX ? point->x() : point->y();
    point->put();
    return value;
}

double screenPart(const std::string& name, bool wantX) {
    auto* object = TambloLua::getObjectDirectly(name).as<PxObject>();
    if (!object) return 0;
    rt::Ref<PxPoint> point = object->getScreenPosition(nullptr, nullptr);
    const double value = wantX ? point->x() : point->y();
    point->put();
    return value;
}

} // namespace

// --- properties ------------------------------------------------------------------------------

namespace {

// One part names a field of the game object (tags are not looked at);
// longer paths start at a tag or field, the rest read from there.
rt::Dynamic readProperty(std::string_view path) {
    // The same walk through the path's kept member sites.
    if (PathSites* sites = pathSites(path)) {
        if (double number; readNumberDirectly(*sites, number)) return rt::Dynamic(number);
        std::vector<rt::MemberSite>& parts = sites->parts;
        if (parts.size() == 1) return readMember(gameObject(), parts[0]);
        rt::Dynamic holder = objectDirectly(sites->firstKey, parts[0]);
        for (size_t i = 1; i < parts.size(); ++i) holder = readMember(holder, parts[i]);
        return holder;
    }
    const PathHead head = splitHead(path);
    if (!head.more) return readMember(gameObject(), head.first);
    return readPath(TambloLua::getObjectDirectly(std::string(head.first)), head.rest);
}

void writeProperty(std::string_view path, const rt::Dynamic& value) {
    if (PathSites* sites = pathSites(path)) {
        if (value.isNumber() && writeNumberDirectly(*sites, value.asFloat())) return;
        std::vector<rt::MemberSite>& parts = sites->parts;
        if (parts.size() == 1) {
            writeMember(gameObject(), parts[0], value);
            return;
        }
        rt::Dynamic holder = objectDirectly(sites->firstKey, parts[0]);
        for (size_t i = 1; i + 1 < parts.size(); ++i) holder = readMember(holder, parts[i]);
        writeMember(holder, parts.back(), value);
        return;
    }
    const PathHead head = splitHead(path);
    if (!head.more) writeMember(gameObject(), head.first, value);
    else writePath(TambloLua::getObjectDirectly(std::string(head.first)), head.rest, value);
}

LuaEntry genericEntry = nullptr;

// A text path as the generic entry would pass it, or nothing for any other
// first argument (a number is turned into text there, nil into "null").
bool textPath(lua_State* L, std::string_view& path) {
    if (lua_type(L, 1) != LUA_TSTRING) return false;
    size_t len = 0;
    const char* text = lua_tolstring(L, 1, &len);
    path = std::string_view(text, len);
    return true;
}

// An error from the walk reaches the script as the generic entry words it:
// where, then the row's name. Raised once the call's own values are gone.
void pushError(lua_State* L, const std::string& error) {
    const auto* row = static_cast<const TambloLua::Callback*>(lua_touserdata(L, lua_upvalueindex(2)));
    luaL_where(L, 1);
    const std::string text = std::string(row->name) + ": " + error;
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

int getPropertyEntry(lua_State* L) {
    std::string_view path;
    if (!textPath(L, path)) return genericEntry(L);
    {
        bool failed = true;
        std::string error;
        rt::Dynamic out;
        try {
            // A setter or getter may use the platform: the watchdog keeps off it meanwhile.
            const watchdog::GameCode away;
            out = readProperty(path);
            failed = false;
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        if (!failed) {
            // A number, what paths read most, needs no call to convert.
            if (out.isNumber()) lua_pushnumber(L, out.asFloat());
            else push(L, out);
            return 1;
        }
        pushError(L, error);
    }
    return lua_error(L);
}

int setPropertyEntry(lua_State* L) {
    std::string_view path;
    if (!textPath(L, path)) return genericEntry(L);
    {
        bool failed = true;
        std::string error;
        try {
            const watchdog::GameCode away;
            // A number, the every-frame value, as read() would make it.
            // A missing value reads as none: no index past the top is valid.
            const int kind = lua_type(L, 2);
            writeProperty(path, kind == LUA_TNUMBER ? rt::Dynamic(static_cast<double>(lua_tonumber(L, 2)))
                                : kind == LUA_TNONE ? rt::Dynamic()
                                                    : read(L, 2));
            failed = false;
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        if (!failed) return 0;
        pushError(L, error);
    }
    return lua_error(L);
}

} // namespace

rt::Dynamic getProperty(TambloLua&, rt::Args args) {
    return readProperty(args[0].isString() ? std::string_view(args[0].asString()) : std::string_view("null"));
}

rt::Dynamic setProperty(TambloLua&, rt::Args args) {
    if (args[0].isString()) writeProperty(args[0].asString(), args[1]);
    else writeProperty(nameOf(args[0]), args[1]);
    return {};
}

LuaEntry directEntry(Body body, LuaEntry generic) {
    genericEntry = generic;
    if (body == &getProperty) return &getPropertyEntry;
    if (body == &setProperty) return &setPropertyEntry;
    return nullptr;
}

rt::Dynamic getPropertyFromClass(TambloLua&, rt::Args args) {
    const rt::ClassInfo* cls = rt::findClass(nameOf(args[0]));
    if (!cls) return {};
    return TambloLua::getGroupStuff(rt::Dynamic::fromClass(cls), nameOf(args[1]));
}

rt::Dynamic setPropertyFromClass(TambloLua&, rt::Args args) {
    const rt::ClassInfo* cls = rt::findClass(nameOf(args[0]));
    if (!cls) return {};
    TambloLua::setGroupStuff(rt::Dynamic::fromClass(cls), nameOf(args[1]), args[2]);
    return {};
}

// --- group members ---------------------------------------------------------------------------

rt::Dynamic getPropertyFromGroup(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    const int32_t index = args[1].asInt();
    const GroupRef ref(name);
    if (ref.group) return TambloLua::getGroupStuff(rt::Dynamic(ref.member(index)), nameOf(args[2]));
    const rt::Dynamic element = ref.array ? ref.array->get(index) : rt::Dynamic();
    if (element.isNull()) {
        missingMember(host, index, name);
        return {};
    }
    if (std::optional<int32_t> entry = wholeNumber(args[2])) return element.at(static_cast<size_t>(*entry));
    return TambloLua::getGroupStuff(element, nameOf(args[2]));
}

rt::Dynamic setPropertyFromGroup(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    const int32_t index = args[1].asInt();
    const GroupRef ref(name);
    if (ref.group) {
        TambloLua::setGroupStuff(rt::Dynamic(ref.member(index)), nameOf(args[2]), args[3]);
        return {};
    }
    if (!ref.array) {
        missingMember(host, index, name);
        return {};
    }
    const rt::Dynamic element = ref.array->get(index);
    if (element.isNull()) return {};
    if (std::optional<int32_t> entry = wholeNumber(args[2])) {
        if (rt::Array* inner = element.asArray(); inner && *entry >= 0) inner->set(*entry, args[3]);
        return {};
    }
    TambloLua::setGroupStuff(element, nameOf(args[2]), args[3]);
    return {};
}

rt::Dynamic removeFromGroup(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    const int32_t index = args[1].asInt();
    const bool keep = args[2].isBool() && args[2].asBool();
    const GroupRef ref(name);
    if (ref.group) {
        rt::Ref<PxBasic> member(ref.member(index));
        if (!member) {
            missingMember(host, index, name);
            return {};
        }
        if (!keep) member->kill();
        ref.group->remove(member.get(), true);
        if (!keep) member->destroy();
        return {};
    }
    if (!ref.array || !ref.inside(index)) {
        missingMember(host, index, name);
        return {};
    }
    // The array's remove-by-value: the first entry equal to that one goes.
    auto& items = ref.array->items;
    const rt::Dynamic element = items[static_cast<size_t>(index)];
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == element) {
            items.erase(it);
            break;
        }
    }
    return {};
}

rt::Dynamic updateHitboxFromGroup(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    const int32_t index = args[1].asInt();
    const GroupRef ref(name);
    if (ref.group) {
        if (PxBasic* member = ref.member(index)) runUpdateHitbox(rt::Dynamic(member));
        else missingMember(host, index, name);
        return {};
    }
    if (!ref.array || !ref.inside(index)) {
        missingMember(host, index, name);
        return {};
    }
    runUpdateHitbox(ref.array->get(index));
    return {};
}

// --- draw order ------------------------------------------------------------------------------

rt::Dynamic getObjectOrder(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    PxTypedGroupBase* list = drawList();
    if (rt::Dynamic tagged = scriptObject(name); !tagged.isNull()) return rt::Dynamic(orderOf(list, tagged.as<PxBasic>()));
    if (auto* basic = readMember(gameObject(), name).as<PxBasic>()) return rt::Dynamic(orderOf(list, basic));
    missingObject(host, name);
    return rt::Dynamic(-1);
}

rt::Dynamic setObjectOrder(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    const int32_t position = args[1].asInt();
    PxTypedGroupBase* list = drawList();
    rt::Ref<PxBasic> object;
    bool added = true;
    if (rt::Dynamic tagged = scriptObject(name); !tagged.isNull()) {
        object = rt::Ref<PxBasic>(tagged.as<PxBasic>());
        // Ordering never marks a tag as added, so one never added can be
        // put on screen this way and still count as not added.
        added = rt::getField(tagged, "wasAdded").asBool();
    } else {
        object = rt::Ref<PxBasic>(readMember(gameObject(), name).as<PxBasic>());
    }
    if (!object) {
        missingObject(host, name);
        return {};
    }
    if (!list) return {};
    if (added) list->remove(object.get(), true);
    list->insert(position, object.get());
    return {};
}

// --- overlap, pixels and positions -----------------------------------------------------------

rt::Dynamic objectsOverlap(TambloLua&, rt::Args args) {
    auto* first = TambloLua::getObjectDirectly(nameOf(args[0])).as<PxBasic>();
    auto* second = TambloLua::getObjectDirectly(nameOf(args[1])).as<PxBasic>();
    if (!first || !second) return rt::Dynamic(false);
    return rt::Dynamic(PxG::overlap(first, second));
}

rt::Dynamic getPixelColor(TambloLua&, rt::Args args) {
    auto* sprite = TambloLua::getObjectDirectly(nameOf(args[0])).as<PxSprite>();
    if (!sprite) return rt::Dynamic(0);
    // A text draws its picture when it is next shown; the script asks now.
    if (auto* text = dynamic_cast<PxText*>(sprite)) text->regenGraphic();
    PxSprite::BitmapRef pixels = sprite->get_pixels();
    if (!pixels) return rt::Dynamic(0);
    return rt::Dynamic(static_cast<int32_t>(pixels->getPixel32(args[1].asInt(), args[2].asInt())));
}

rt::Dynamic getMidpointX(TambloLua&, rt::Args a) { return rt::Dynamic(pointPart(nameOf(a[0]), &PxObject::getMidpoint, true)); }
rt::Dynamic getMidpointY(TambloLua&, rt::Args a) { return rt::Dynamic(pointPart(nameOf(a[0]), &PxObject::getMidpoint, false)); }
rt::Dynamic getGraphicMidpointX(TambloLua&, rt::Args a) {
    return rt::Dynamic(pointPart(nameOf(a[0]), &PxSprite::getGraphicMidpoint, true));
}
rt::Dynamic getGraphicMidpointY(TambloLua&, rt::Args a) {
    return rt::Dynamic(pointPart(nameOf(a[0]), &PxSprite::getGraphicMidpoint, false));
}
rt::Dynamic getScreenPositionX(TambloLua&, rt::Args a) { return rt::Dynamic(screenPart(nameOf(a[0]), true)); }
rt::Dynamic getScreenPositionY(TambloLua&, rt::Args a) { return rt::Dynamic(screenPart(nameOf(a[0]), false)); }

// --- diagnostics -----------------------------------------------------------------------------

rt::Dynamic debugPrint(TambloLua& host, rt::Args args) {
    std::string text;
    for (const rt::Dynamic& value : args)
        if (!value.isNull()) text += value.toString();
    host.luaTrace(text, true, false);
    return {};
}

} // namespace tamblolua::cb
