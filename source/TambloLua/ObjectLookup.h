#pragma once
// Names and dotted paths from scripts, read and written by reflection.
// Internal to the script host; the lookup rules themselves are host methods
// (TambloLua::getObjectDirectly and the path walks).
#include "platform/display/BlendMode.h"
#include "runtime/Reflect.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class PxCamera;

namespace tamblolua {

// Where a path splits: the text before its first ".", and the rest after
// it (no rest for a path of one part). Parts are not trimmed.
struct PathHead {
    std::string_view first;
    std::string_view rest;
    bool more = false;
};
PathHead splitHead(std::string_view path);

// A field or property of holder by its registered name, its get_ accessor
// run; null for a null holder or a name its class does not have.
rt::Dynamic readMember(const rt::Dynamic& holder, std::string_view name);

// Writes through the set_ accessor. A null holder takes nothing. On
// instances and classes the kind the field holds now decides what it
// takes: numbers into numbers (an Int field keeps the whole part), numbers,
// Bools and text into text, null or any object into an object field (one
// of the wrong class stores null); any other value leaves the field as it
// was and is traced. Parts the engine reads without a check (points,
// animation controllers, a character's offsets, the play screen's notes,
// the front ends among PxG's statics) refuse null, and lists of objects
// take no table. Anonymous objects take anything.
void writeMember(const rt::Dynamic& holder, std::string_view name, const rt::Dynamic& value);

// The same two through a member site, which finds the member by its name
// only when the holder's class is not the one it met last: the results are
// those of the forms by text.
rt::Dynamic readMember(const rt::Dynamic& holder, rt::MemberSite& site);
void writeMember(const rt::Dynamic& holder, rt::MemberSite& site, const rt::Dynamic& value);

// A dotted path split once into a member site per part (empty parts kept,
// as splitHead keeps them), with its first part also as the key the tag
// registries are asked with. Only names are kept, never the objects they
// reach: every use walks the path again from the play screen and its tags,
// so a tag made again, a sprite taken away, a character changed or the play
// screen left is met at once.
struct PathSites {
    rt::Dynamic firstKey;
    std::vector<rt::MemberSite> parts;
};
// The sites of path, made at its first use and kept for later ones; null
// once so many different paths are kept that no more are (a script that
// builds paths without end must not grow the game's memory), the caller
// then walking by text.
PathSites* keptPathSites(std::string_view path);

namespace detail {
// Lua keeps one copy of each string, so a loop's path comes at the same
// address call after call: a slot chosen by the address spares hashing it.
// The slot's text is compared in full, so a slot still holding another path
// (the address reused once a string is collected) only sends the lookup on
// to the kept table.
struct RecentPath {
    const char* text = nullptr;
    size_t size = static_cast<size_t>(-1); // matches no path until set
    PathSites* sites = nullptr;
};
inline constexpr size_t kRecentPaths = 64;
extern std::array<RecentPath, kRecentPaths> recentPaths;
inline RecentPath& recentSlot(std::string_view path) noexcept {
    return recentPaths[(reinterpret_cast<uintptr_t>(path.data()) >> 4) % kRecentPaths];
}
// Two texts of n bytes alike, compared eight bytes at a time in place: paths
// are short, and a library call would cost more than the comparison.
inline bool sameText(const char* a, const char* b, size_t n) noexcept {
    const auto word = [](const char* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n < 8) {
        unsigned diff = 0;
        for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
        return diff == 0;
    }
    uint64_t diff = word(a + n - 8) ^ word(b + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8) diff |= word(a + i) ^ word(b + i);
    return diff == 0;
}
} // namespace detail

// keptPathSites, first asking the slot of the path's address.
inline PathSites* pathSites(std::string_view path) {
    const detail::RecentPath& slot = detail::recentSlot(path);
    if (slot.size == path.size() && detail::sameText(slot.text, path.data(), path.size())) return slot.sites;
    return keptPathSites(path);
}

// The every-frame forms of a path's read and write: a number member of the
// engine object a field of the play screen holds (no tag of that name), on
// a path of two parts. False, with nothing read or written, for any other
// shape, the caller then taking the full walk, whose results these are.
bool readNumberDirectly(PathSites& sites, double& out);
bool writeNumberDirectly(PathSites& sites, double value);

// getObjectDirectly for a path's first part: its tag, then the member of
// the play screen (or the game object) the site names.
rt::Dynamic objectDirectly(const rt::Dynamic& key, rt::MemberSite& site, bool withTexts = true);

// The walks behind getGroupStuff and setGroupStuff: every part of path read
// in turn from holder; the write reads all but the last and writes that.
rt::Dynamic readPath(rt::Dynamic holder, std::string_view path);
void writePath(rt::Dynamic holder, std::string_view path, const rt::Dynamic& value);

// The colour a script's colour text names, as 32-bit ARGB. A text that
// starts with "0x" is read as written, alpha included ("0xFF0000" is red
// with alpha 0); any other text is opaque, "0xff" being put in front
// ("FF0000" is opaque red). Hexadecimal digits are read up to the first
// other character and only the low 32 bits of the number count; no digit
// at all gives 0.
uint32_t colorFromText(std::string_view text);

// The play screen's camera a script names: "camhud" or "hud" the HUD,
// "camother" or "other" the top camera, anything else the game camera.
// Case is ignored but blanks are not trimmed (" hud" is the game camera).
// Always the play screen's, also while the game-over screen is the game
// object; null without a play screen.
rt::Ref<PxCamera> cameraFromString(std::string_view name);

// The blend mode a script names, trimmed and with case ignored; a name not
// in the display's list (the empty one too) is the normal mode.
platform::BlendMode blendModeFromString(std::string_view name);

// A new script sprite or text under a used tag replaces the old one: this
// takes what the play screen's registry holds under the tag off the play
// screen (only there, even while the game-over screen shows it), destroys
// it and forgets the tag.
template <class Tagged>
void dropTagged(rt::Ref<rt::Map> PlayState::*registry, const std::string& tag) {
    rt::Ref<PlayState> s = PlayState::instance.lock();
    if (!s || !((*s).*registry) || !((*s).*registry)->exists(rt::Dynamic(tag))) return;
    rt::Ref<Tagged> old(((*s).*registry)->get(rt::Dynamic(tag)).template as<Tagged>());
    if (old) {
        old->kill();
        if (old->wasAdded) s->remove(old.get(), true);
        old->destroy();
    }
    ((*s).*registry)->remove(rt::Dynamic(tag));
}

} // namespace tamblolua
