// What the editor reads of other files: a character's health icon name.
#include "source/editors/ChartingState.h"

#include "platform/assets/Files.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/Character.h"
#include "source/Paths.h"

namespace {

// The "healthicon" of the character file at `path`, or nothing when the
// file cannot be read or is not a JSON object.
std::optional<std::string> healthIconIn(const std::string& path) {
    std::optional<std::string> text = platform::files::readText(path);
    if (!text) return std::nullopt;
    try {
        rt::Dynamic root = rt::Json::parseFile(*text, path);
        if (rt::Anon* fields = root.asAnon()) return fields->get("healthicon").toString();
        PX_TRACE(path + ": a character file holds one JSON object");
    } catch (const rt::JsonError& e) {
        PX_TRACE(e.what());
    }
    return std::nullopt;
}

} // namespace

std::string ChartingState::loadHealthIconFromCharacter(const std::string& character) {
    // The name comes from chart text: one that would leave the game folders
    // counts as missing.
    const std::string key = "characters/" + character + ".json";
    std::string path;
    if (Paths::keyStaysInside(key, "chart character")) {
        const std::string modPath = Paths::modFolders(key);
        if (platform::files::exists(modPath)) path = modPath;
        else if (platform::files::exists("assets/" + key)) path = "assets/" + key;
    }
    if (!path.empty())
        if (std::optional<std::string> icon = healthIconIn(path)) return *icon;
    // Missing or unreadable: the default character's.
    const std::string fallback = "assets/characters/" + Character::DEFAULT_CHARACTER + ".json";
    return healthIconIn(fallback).value_or(Character::DEFAULT_CHARACTER);
}
