#pragma once
// An animated character of the story menu, described by a menu-character
// file: images/menucharacters/<name>.json, mods first (the current mod's
// folder, then mods/ itself), then the assets. It names the atlas under
// images/menucharacters/, the idle and confirm animations' frame prefixes,
// the scale, the offset and whether the sprite is mirrored.
//
// A name without a usable file (missing, not JSON, lacking a required key,
// or a name or image leaving the mods and assets folders) reads the default
// character's file instead while `character` keeps the asked name; when
// that one is unusable too the sprite hides, with a trace.
#include "pixie/PxSprite.h"

#include <optional>
#include <string>

// One menu-character file as the menu reads it.
struct MenuCharacterFile {
    std::string image;
    double scale = 1;
    double position[2] = {0, 0};
    std::string idleAnim;
    // Absent when the file gives no text for "confirm_anim".
    std::optional<std::string> confirmAnim;
    // Only a true Bool mirrors.
    bool flipX = false;

    // The file's text parsed; nothing (traced, naming `path`) when it is not
    // one JSON object with "image", "scale", "position" (two numbers) and
    // "idle_anim" of the right kinds, or its image leaves the mods and
    // assets folders.
    static std::optional<MenuCharacterFile> parse(const std::string& text, const std::string& path);
};

class MenuCharacter : public PxSprite {
    PX_CLASS(MenuCharacter, PxSprite)
public:
    // A null name means the default character.
    explicit MenuCharacter(double x, const std::optional<std::string>& character = DEFAULT_CHARACTER);
    explicit MenuCharacter(rt::EmptyInit e) noexcept : PxSprite(e) {}

    static std::string DEFAULT_CHARACTER;

    // The name last loaded (unset at start, so any first name loads).
    std::optional<std::string> character;
    // A confirm animation of its own exists.
    bool hasConfirmAnimation = false;

    // Loads the named character; the name already shown does nothing, so its
    // animation runs on. "" hides the sprite.
    void changeCharacter(const std::optional<std::string>& character = DEFAULT_CHARACTER);

    // The usable file for `name`, or the default character's; nothing when
    // neither can be used.
    static std::optional<MenuCharacterFile> readFile(const std::string& name);
};
