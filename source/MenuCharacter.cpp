/*
 * Turns a character name into a configured menu sprite. changeCharacter asks readFile for the
 * description, which looks in the mods, then in the assets, and falls back to the default
 * character; parse checks the JSON before a value is used. The sprite is reused between
 * characters, so each change first resets what the last one set. When no description can be read,
 * the sprite is hidden.
 */
#include "source/MenuCharacter.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxBasePoint.h"
#include "platform/assets/Files.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

namespace {

// Treats an explicit JSON null like a missing key. The pointer refers into the file's object and
// is valid only while that object lives.
const rt::Dynamic* present(const rt::Anon& file, std::string_view key) {
    const rt::Dynamic* value = file.getPtr(key);
    return value && !value->isNull() ? value : nullptr;
}

// The file's disk path for `name`, mods first; "" when there is none or the
// name leaves the mods and assets folders.
std::string findFile(const std::string& name) {
    const std::string key = "images/menucharacters/" + name + ".json";
    if (!Paths::keyStaysInside(key, "MenuCharacter")) return "";
    const std::string modPath = Paths::modFolders(key);
    if (platform::files::exists(modPath)) return modPath;
    if (platform::files::exists("assets/" + key)) return "assets/" + key;
    return "";
}

std::optional<MenuCharacterFile> load(const std::string& path) {
    // An empty path means findFile found nothing. It passes without a trace, since readFile
    // reports when the default fails as well.
    if (path.empty()) return std::nullopt;
    std::optional<std::string> text = platform::files::readText(path);
    if (!text) {
        PX_TRACE("Could not read the menu-character file " + path);
        return std::nullopt;
    }
    return MenuCharacterFile::parse(*text, path);
}

} // namespace

// Accepts a file only as a whole: a missing or mistyped required field gives nullopt and a trace,
// never a half-filled result.
std::optional<MenuCharacterFile> MenuCharacterFile::parse(const std::string& text, const std::string& path) {
    rt::Dynamic root;
    try {
        root = rt::Json::parseFile(text, path);
    } catch (const rt::JsonError& e) {
        PX_TRACE(e.what());
        return std::nullopt;
    }
    const rt::Anon* fields = root.asAnon();
    if (!fields) {
        PX_TRACE(path + ": a menu-character file holds one JSON object");
        return std::nullopt;
    }
    const rt::Dynamic* image = present(*fields, "image");
    const rt::Dynamic* scale = present(*fields, "scale");
    const rt::Dynamic* position = present(*fields, "position");
    const rt::Dynamic* idle = present(*fields, "idle_anim");
    const rt::Array* pair = position ? position->asArray() : nullptr;
    // The length is tested before the elements are read. A position of [10, 20] passes, while [10]
    // or ["10", 20] rejects the file.
    if (!image || !image->isString() || !scale || !scale->isNumber() || !pair || pair->length() < 2 ||
        !pair->get(0).isNumber() || !pair->get(1).isNumber() || !idle || !idle->isString()) {
        PX_TRACE(path + ": a menu-character file needs \"image\", \"scale\", \"position\" and \"idle_anim\"");
        return std::nullopt;
    }
    // The image name comes from the file and later becomes part of an atlas path, so it gets the
    // same folder check as the character's name.
    if (!Paths::keyStaysInside("images/menucharacters/" + image->asString(), path)) return std::nullopt;

    MenuCharacterFile file;
    file.image = image->asString();
    file.scale = scale->asFloat();
    file.position[0] = pair->get(0).asFloat();
    file.position[1] = pair->get(1).asFloat();
    file.idleAnim = idle->asString();
    // The optional fields are lenient: a confirm_anim that is not a string is ignored, and a flipX
    // that is not a boolean counts as false.
    if (const rt::Dynamic* confirm = present(*fields, "confirm_anim"); confirm && confirm->isString())
        file.confirmAnim = confirm->asString();
    const rt::Dynamic* flip = present(*fields, "flipX");
    file.flipX = flip && flip->isBool() && flip->asBool();
    return file;
}

std::optional<MenuCharacterFile> MenuCharacter::readFile(const std::string& name) {
    // A file that exists but fails to parse leads to the default character too, not just a missing
    // one.
    if (std::optional<MenuCharacterFile> file = load(findFile(name))) return file;
    std::optional<MenuCharacterFile> fallback = load(findFile(DEFAULT_CHARACTER));
    if (!fallback) PX_TRACE("MenuCharacter: neither \"" + name + "\" nor the default character can be read");
    return fallback;
}

MenuCharacter::MenuCharacter(double x, const std::optional<std::string>& character) : PxSprite(x, 0) {
    changeCharacter(character);
}

void MenuCharacter::changeCharacter(const std::optional<std::string>& name) {
    const std::string wanted = name.value_or(DEFAULT_CHARACTER);
    // Asking for the current name again does nothing, so an edited file is not reread. The name
    // stored is the one asked for, even when the default's picture ends up being shown.
    if (character == wanted) return;
    character = wanted;
    antialiasing = ClientPrefs::globalAntialiasing;
    visible = true;
    // A scale of 1 is not applied further down, so without this reset a character following one at
    // 0.5 would stay at half size.
    scale->set(1, 1);
    updateHitbox();
    hasConfirmAnimation = false;
    if (wanted.empty()) {
        visible = false;
        return;
    }

    std::optional<MenuCharacterFile> file = readFile(wanted);
    if (!file) {
        visible = false;
        return;
    }
    try {
        set_frames(Paths::getSparrowAtlas("menucharacters/" + file->image));
    } catch (const rt::Error& e) {
        // A damaged atlas from a mod leaves the character without frames.
        PX_TRACE(wanted + ": " + e.what());
        set_frames(nullptr);
    }
    animation->addByPrefix("idle", file->idleAnim, 24);
    // A confirm animation equal to the idle one counts as none. The exists check covers a prefix
    // that matches no frame in the atlas.
    if (file->confirmAnim && *file->confirmAnim != file->idleAnim) {
        animation->addByPrefix("confirm", *file->confirmAnim, 24, false);
        hasConfirmAnimation = animation->exists("confirm");
    }
    set_flipX(file->flipX);
    if (file->scale != 1) {
        scale->set(file->scale, file->scale);
        updateHitbox();
    }
    // Must come after updateHitbox, which computes an offset of its own and would overwrite the
    // file's position.
    offset->set(file->position[0], file->position[1]);
    animation->play(std::string("idle"));
}

PX_REGISTER(MenuCharacter, "MenuCharacter") {
    r.field("character", &MenuCharacter::character);
    r.field("hasConfirmAnimation", &MenuCharacter::hasConfirmAnimation);
    r.staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
    r.method("changeCharacter", &MenuCharacter::changeCharacter, {rt::Dynamic("bf")});
    r.constructor<double, std::optional<std::string>>({rt::Dynamic(0), rt::Dynamic("bf")});
}
