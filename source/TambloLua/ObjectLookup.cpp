// How a script's names become objects: the tags of script sprites and texts
// (kept on the play screen, also while the game-over screen is the game
// object), then the fields of the game object, then dotted paths walked by
// reflection from there.
#include "source/TambloLua/ObjectLookup.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/math/PxMatrix.h"
#include "runtime/AnyKindSetters.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Character.h"
#include "source/PlayState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace tamblolua {

namespace {

// A registry's entry for the tag; null when the registry is empty or has
// no such tag (most scripts tag nothing, so an empty one costs no key).
rt::Dynamic tagged(const rt::Ref<rt::Map>& registry, std::string_view tag) {
    if (!registry || registry->size() == 0) return {};
    return registry->get(rt::Dynamic(tag));
}
// The same by a key kept as a value, which spares making one per call.
rt::Dynamic taggedKey(const rt::Ref<rt::Map>& registry, const rt::Dynamic& tag) {
    if (!registry || registry->size() == 0) return {};
    return registry->get(tag);
}

const char* kindName(const rt::Dynamic& v) {
    switch (v.kind()) {
    case rt::Kind::Null: return "null";
    case rt::Kind::Bool: return "Bool";
    case rt::Kind::Int: return "Int";
    case rt::Kind::Float: return "Float";
    case rt::Kind::String: return "String";
    case rt::Kind::Array: return "array";
    case rt::Kind::Object: return "object";
    case rt::Kind::Map: return "map";
    case rt::Kind::Enum: return "enum value";
    case rt::Kind::Function: return "function";
    case rt::Kind::Class: return "class";
    default: return "object";
    }
}

// Whether a field holding `now` takes `value`. The runtime's conversions
// would turn anything into anything (a text into 0, a number into a null
// handle), which would wipe the field for a script's typing slip.
bool fits(const rt::Dynamic& now, const rt::Dynamic& value) {
    switch (now.kind()) {
    case rt::Kind::Null: return true; // nothing tells what it holds
    case rt::Kind::Int:
    case rt::Kind::Float: return value.isNumber();
    case rt::Kind::Bool: return value.isBool();
    case rt::Kind::String: return value.isString() || value.isNumber() || value.isBool() || value.isNull();
    case rt::Kind::Enum: return value.isEnum();
    case rt::Kind::Class: return value.isClass() || value.isNull();
    default: return value.isNull() || (value.isHeap() && !value.isString());
    }
}

// Whether a field of a live object (or a static) must keep the object it
// holds now: the engine makes it with its owner and reads it without a
// check, so a nil from a script would end the game at the owner's next
// update or draw. An object's own points (scale, offset, scroll factor,
// velocity...), its animation controller and its matrix are such parts
// wherever they sit; the rest are named (a character's ghost copies and
// their fades, which a running fade reaches by its index). Fields where
// nil means "none" (a shader, a clip, a camera list, frames being
// cleared) are not among them.
bool cannotBeNil(const rt::Dynamic& holder, std::string_view name, const rt::Dynamic& now) {
    // The engine's own front ends (sound, inputs, cameras, signals...),
    // which every frame reaches.
    if (holder.isClass()) return holder.asClass()->isSubclassOf(PxG::staticClass());
    if (now.as<PxBasePoint>() || now.as<PxAnimationController>() || now.as<PxMatrix>()) return true;
    struct Needed {
        const rt::ClassInfo& (*owner)();
        std::string_view name;
    };
    static constexpr Needed kNeeded[] = {
        {&Character::staticClass, "animOffsets"},
        {&Character::staticClass, "doubleGhosts"},
        {&Character::staticClass, "ghostTweenGRP"},
        {&PlayState::staticClass, "notes"},
        {&PlayState::staticClass, "unspawnNotes"},
        {&PlayState::staticClass, "shaderUpdates"},
    };
    const rt::ClassInfo& cls = holder.asObject()->getClass();
    for (const Needed& needed : kNeeded)
        if (needed.name == name && cls.isSubclassOf(needed.owner())) return true;
    return false;
}

// A list of objects (a character's ghost copies, the notes waiting to
// spawn). Nothing a script writes is an object, so a table written over it
// would leave null entries (or none) where the engine expects objects. Nil
// is another matter: an empty list, or none (a sprite's own cameras).
bool holdsObjects(const rt::Dynamic& now) {
    const rt::Array* list = now.asArray();
    if (!list) return false;
    for (const rt::Dynamic& item : list->items)
        if (item.isInstance()) return true;
    return false;
}

// A property whose setter takes any kind of value judges it itself.
bool setterJudges(const rt::Dynamic& holder, std::string_view name) {
    const rt::ClassInfo* cls = holder.isClass() ? holder.asClass() : &holder.asObject()->getClass();
    const rt::MemberInfo* member = cls->find(name);
    return member && rt::setterTakesAnyKind(*member);
}

} // namespace

PathHead splitHead(std::string_view path) {
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos) return {path, {}, false};
    return {path.substr(0, dot), path.substr(dot + 1), true};
}

rt::Dynamic readMember(const rt::Dynamic& holder, std::string_view name) {
    if (holder.isNull()) return {};
    return rt::getProperty(holder, name);
}

namespace {

// writeMember by text (site null) or through a site: the same rules, the
// site only sparing the search for the member by its name.
void writeMemberBy(const rt::Dynamic& holder, std::string_view name, rt::MemberSite* site, const rt::Dynamic& value) {
    if (holder.isNull()) return;
    if (!holder.isInstance() && !holder.isClass()) {
        rt::setProperty(holder, name, value);
        return;
    }
    // Sites serve instances; statics keep to their lookup by text.
    if (!holder.isInstance()) site = nullptr;
    const auto field = [&] { return site ? rt::getField(holder.asObject(), *site) : rt::getField(holder, name); };
    const auto store = [&](const rt::Dynamic& v) {
        if (site) rt::setProperty(holder.asObject(), *site, v);
        else rt::setProperty(holder, name, v);
    };
    const rt::Dynamic now = field();
    const auto keepsItsValue = [&] {
        PX_TRACE("A script's " + std::string(kindName(value)) + " does not fit \"" + std::string(name) +
                 "\", which holds a " + kindName(now) + "; it keeps its value");
    };
    if (!fits(now, value)) {
        // Asked only here, so that writes of the kind a field holds, the
        // every-frame kind, pay nothing for the rare setter that judges.
        if (setterJudges(holder, name)) store(value);
        else keepsItsValue();
        return;
    }
    if (value.isNull() && !now.isNull() && cannotBeNil(holder, name, now)) {
        PX_TRACE("\"" + std::string(name) + "\" cannot be nil; it keeps its value");
        return;
    }
    if (!value.isNull() && holder.isInstance() && holdsObjects(now)) {
        PX_TRACE("\"" + std::string(name) + "\" holds objects a script cannot give; it keeps its value");
        return;
    }
    store(value);
    // A field of one class (or a map) stores null for a table it cannot
    // take; a sprite left without its scale or offset, or a character
    // without its offsets, would end the game at its next use.
    const bool object = now.isHeap() && !now.isString();
    if (object && !value.isNull() && field().isNull()) {
        store(now);
        keepsItsValue();
    }
}

} // namespace

void writeMember(const rt::Dynamic& holder, std::string_view name, const rt::Dynamic& value) {
    writeMemberBy(holder, name, nullptr, value);
}

rt::Dynamic readMember(const rt::Dynamic& holder, rt::MemberSite& site) {
    if (holder.isNull()) return {};
    return rt::getProperty(holder, site);
}

void writeMember(const rt::Dynamic& holder, rt::MemberSite& site, const rt::Dynamic& value) {
    // A number into a field holding a number, the every-frame write: it
    // fits, is not nil and is no object, so every check below would pass.
    // The member is found once for the check and the write.
    if (holder.isInstance() && value.isNumber()) {
        rt::Object* obj = holder.asObject();
        const rt::MemberInfo* m = site.resolve(obj->getClass());
        if (m && m->setNumber && !m->isMethod()) {
            // What the field holds, read as getField reads it, unless its
            // type says it is a number.
            if (m->readsNumber ||
                (m->read ? m->read(*m, obj) : m->getter ? m->getter(*m, obj) : rt::Dynamic()).isNumber()) {
                m->setNumber(*m, obj, value.asFloat());
                return;
            }
        } else if (m && rt::getField(obj, site).isNumber()) {
            rt::setProperty(obj, site, value);
            return;
        }
    }
    writeMemberBy(holder, site.text(), &site, value);
}

namespace detail {
std::array<RecentPath, kRecentPaths> recentPaths;
}

PathSites* keptPathSites(std::string_view path) {
    // Paths are names written in scripts: a few dozen in a heavy mod. Past
    // this many, new ones are walked by text rather than kept.
    constexpr size_t kMostPaths = 2048;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    // Entries are never removed, so a pointer handed out (and the text a
    // recent slot points at) stays good even when a getter on the walk runs
    // a script that adds paths.
    static std::unordered_map<std::string, PathSites, TextHash, std::equal_to<>> kept;
    detail::RecentPath& slot = detail::recentSlot(path);
    if (auto it = kept.find(path); it != kept.end()) {
        slot = {it->first.data(), it->first.size(), &it->second};
        return &it->second;
    }
    if (kept.size() >= kMostPaths) return nullptr;
    PathSites sites;
    PathHead head = splitHead(path);
    sites.firstKey = rt::Dynamic(head.first);
    for (;; head = splitHead(head.rest)) {
        sites.parts.emplace_back(std::string(head.first));
        if (!head.more) break;
    }
    auto made = kept.emplace(std::string(path), std::move(sites)).first;
    slot = {made->first.data(), made->first.size(), &made->second};
    return &made->second;
}

namespace {

// Whether the registry holds the tag at all (an entry of null included,
// which the full walk passes over: such a path takes the full walk).
bool holdsTag(const rt::Ref<rt::Map>& registry, const rt::Dynamic& tag) {
    return registry && registry->size() != 0 && registry->exists(tag);
}

// The instance a two-part path's first part names on the play screen, kept
// alive by keep; null where the full walk has more to weigh (a tag, the
// game-over screen, no play screen, a value that is no instance).
rt::Object* screenObject(PathSites& sites, rt::Dynamic& keep) {
    if (sites.parts.size() != 2) return nullptr;
    PlayState* play = PlayState::instance.get();
    if (!play || play->isDead) return nullptr;
    if (holdsTag(play->modchartSprites, sites.firstKey) || holdsTag(play->modchartTexts, sites.firstKey))
        return nullptr;
    keep = rt::getProperty(static_cast<rt::Object*>(play), sites.parts[0]);
    return keep.isInstance() ? keep.asObject() : nullptr;
}

} // namespace

bool readNumberDirectly(PathSites& sites, double& out) {
    rt::Dynamic keep;
    rt::Object* obj = screenObject(sites, keep);
    if (!obj) return false;
    const rt::MemberInfo* m = sites.parts[1].resolve(obj->getClass());
    if (!m || !m->getNumber) return false;
    out = m->getNumber(*m, obj);
    return true;
}

bool writeNumberDirectly(PathSites& sites, double value) {
    rt::Dynamic keep;
    rt::Object* obj = screenObject(sites, keep);
    if (!obj) return false;
    // As writeMember's number path: the member's type says it holds one.
    const rt::MemberInfo* m = sites.parts[1].resolve(obj->getClass());
    if (!m || !m->setNumber || !m->readsNumber || m->isMethod()) return false;
    m->setNumber(*m, obj, value);
    return true;
}

rt::Dynamic objectDirectly(const rt::Dynamic& key, rt::MemberSite& site, bool withTexts) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play) return readMember(rt::Dynamic(TambloLua::getInstance()), site);
    if (rt::Dynamic sprite = taggedKey(play->modchartSprites, key); !sprite.isNull()) return sprite;
    if (withTexts)
        if (rt::Dynamic text = taggedKey(play->modchartTexts, key); !text.isNull()) return text;
    // The play screen is an instance: read through the site without making
    // a dynamic value of it first.
    if (!play->isDead) return rt::getProperty(static_cast<rt::Object*>(play.get()), site);
    return readMember(rt::Dynamic(TambloLua::getInstance()), site);
}

rt::Dynamic readPath(rt::Dynamic holder, std::string_view path) {
    for (PathHead head = splitHead(path);; head = splitHead(head.rest)) {
        holder = readMember(holder, head.first);
        if (!head.more) return holder;
    }
}

void writePath(rt::Dynamic holder, std::string_view path, const rt::Dynamic& value) {
    PathHead head = splitHead(path);
    for (; head.more; head = splitHead(head.rest)) holder = readMember(holder, head.first);
    writeMember(holder, head.first, value);
}

uint32_t colorFromText(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with("0x")) digits.remove_prefix(2);
    // Opaque unless written with its own alpha: "ff" leads the digits.
    uint32_t color = digits.data() == text.data() ? 0xFFu : 0u;
    for (char c : digits) {
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        // Unsigned arithmetic wraps, which keeps the low 32 bits.
        color = color * 16u + d;
    }
    return color;
}

rt::Ref<PxCamera> cameraFromString(std::string_view name) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play) return nullptr;
    const std::string key = rt::toLower(name);
    if (key == "camhud" || key == "hud") return play->camHUD;
    if (key == "camother" || key == "other") return play->camOther;
    return play->camGame;
}

platform::BlendMode blendModeFromString(std::string_view name) {
    return platform::blendModeFromString(rt::toLower(rt::trimView(name)));
}

} // namespace tamblolua

rt::Dynamic TambloLua::getObjectDirectly(const std::string& name, bool withTexts) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play) return tamblolua::readMember(rt::Dynamic(getInstance()), name);
    if (rt::Dynamic sprite = tamblolua::tagged(play->modchartSprites, name); !sprite.isNull()) return sprite;
    if (withTexts)
        if (rt::Dynamic text = tamblolua::tagged(play->modchartTexts, name); !text.isNull()) return text;
    return tamblolua::readMember(play->isDead ? rt::Dynamic(getInstance()) : rt::Dynamic(play), name);
}

rt::Dynamic TambloLua::getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool withTexts) {
    if (parts.size() < 2) return {};
    rt::Dynamic holder = getObjectDirectly(parts[0], withTexts);
    for (size_t i = 1; i + 1 < parts.size(); ++i) holder = tamblolua::readMember(holder, parts[i]);
    return holder;
}

rt::Dynamic TambloLua::getGroupStuff(const rt::Dynamic& holder, const std::string& path) {
    return tamblolua::readPath(holder, path);
}

void TambloLua::setGroupStuff(const rt::Dynamic& holder, const std::string& path, const rt::Dynamic& value) {
    tamblolua::writePath(holder, path, value);
}
