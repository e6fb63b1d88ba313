/*
 * Builds a dialogue portrait from a JSON file and plays its expressions. The constructor's order
 * counts: reloadCharacterJson fills jsonFile, the atlas named there is loaded, and only then does
 * reloadAnimations add the talking and idle animations of each entry. playAnim chooses between the
 * two forms and sets the matching offsets, and animationIsLoop tells them apart by the name's
 * suffix. A portrait file that cannot be read or parsed gives way to the default one, and that to
 * an empty record.
 */
#include "source/DialogueCharacter.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "platform/assets/Files.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

// reloadAnimations adds this to names, playAnim plays by it and animationIsLoop tests for it, so
// changing it while portraits exist breaks the link until their animations are reloaded.
std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";
std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
double DialogueCharacter::DEFAULT_SCALE = 0.7;

namespace {

const std::string kFolder = "images/dialogue/";

// A number of an offsets array; anything missing or not a number is 0.
double offsetAt(const rt::Dynamic& list, int32_t index) { return list.at(size_t(index)).asNumber(0); }

} // namespace

DialogueCharacter::DialogueCharacter(double x, double y, const std::optional<std::string>& character)
    : PxSprite(x, y), dialogueAnimations(rt::make<rt::Map>()) {
    // Stays the requested name even when the default file is loaded, so the dialogue box still
    // finds the portrait by the name its lines use.
    curCharacter = character ? *character : DEFAULT_CHARACTER;
    reloadCharacterJson(curCharacter);
    const std::string image = "dialogue/" + jsonFile.field("image").toString();
    try {
        if (Paths::keyStaysInside("images/" + image, "DialogueCharacter image"))
            set_frames(Paths::getSparrowAtlas(image));
    } catch (const rt::Error& e) {
        // A damaged atlas leaves the portrait without frames.
        PX_TRACE(curCharacter + ": " + e.what());
    }
    reloadAnimations();
    antialiasing = ClientPrefs::globalAntialiasing;
    // A file can turn smoothing off, but not on against the player's setting.
    if (jsonFile.field("no_antialiasing") == rt::Dynamic(true)) antialiasing = false;
}

// jsonFile changes only once the parse has succeeded, so a failed read leaves the earlier record
// in place.
bool DialogueCharacter::readPortraitFile(const std::string& path) {
    std::optional<std::string> text = platform::files::readText(path);
    if (!text) {
        PX_TRACE(path + ": the portrait file cannot be read");
        return false;
    }
    try {
        jsonFile = rt::Json::parseFile(*text, path);
        return true;
    } catch (const rt::Error& e) {
        PX_TRACE(e.what());
        return false;
    }
}

void DialogueCharacter::reloadCharacterJson(const std::string& character) {
    const std::string key = kFolder + character + ".json";
    const std::string fallback = "assets/" + kFolder + DEFAULT_CHARACTER + ".json";
    std::string path = fallback;
    // The name comes from a dialogue file: one that leaves the game's folders
    // counts as a name without a file.
    if (Paths::keyStaysInside(key, "DialogueCharacter")) {
        // For "gf" the mod folder's file comes first, then assets/images/dialogue/gf.json, then
        // the default assets/images/dialogue/bf.json.
        path = Paths::modFolders(key);
        if (!platform::files::exists(path)) path = "assets/" + key;
        if (!platform::files::exists(path)) path = fallback;
    }
    if (readPortraitFile(path)) return;
    // A file that exists but is broken also gives way to the default, which is not tried twice.
    if (path != fallback && readPortraitFile(fallback)) return;
    // Not even the default portrait reads: one without frames or expressions.
    jsonFile = rt::Dynamic(rt::make<rt::Anon>());
}

void DialogueCharacter::reloadAnimations() {
    dialogueAnimations->clear();
    const rt::Array* list = jsonFile.field("animations").asArray();
    if (!list) return;
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic entry = list->get(i);
        const std::string anim = entry.field("anim").toString();
        // A missing prefix names no frame.
        const rt::Dynamic loopName = entry.field("loop_name"), idleName = entry.field("idle_name");
        // isGhost decides whether the talking form loops. If it does not, the animation finishes,
        // and the dialogue box then restarts it or changes to idle. The flag is read here, so a
        // change needs another reload.
        if (!loopName.isNull()) animation->addByPrefix(anim, loopName.toString(), 24, isGhost);
        if (!idleName.isNull()) animation->addByPrefix(anim + IDLE_SUFFIX, idleName.toString(), 24, true);
        dialogueAnimations->set(rt::Dynamic(anim), entry);
    }
}

void DialogueCharacter::playAnim(const std::optional<std::string>& animName, bool playIdle) {
    std::optional<std::string> name = animName;
    // A null or unknown name is replaced by a random expression. With no expressions at all the
    // name stays as it is, and the last branch draws at (0, 0).
    if (!animName || !dialogueAnimations->exists(rt::Dynamic(*animName))) {
        const std::vector<rt::Dynamic> names = dialogueAnimations->keys();
        if (!names.empty()) name = names[size_t(PxG::random->int_(0, int32_t(names.size()) - 1))].asString();
    }
    const rt::Dynamic entry = name ? dialogueAnimations->get(rt::Dynamic(*name)) : rt::Dynamic();
    const bool known = name && dialogueAnimations->exists(rt::Dynamic(*name));
    if (known) {
        const rt::Dynamic loopName = entry.field("loop_name");
        // An expression without a talking form of its own goes to idle whatever the caller asked,
        // and idle_offsets then apply.
        if (loopName.isNull() || loopName.toString().empty() || loopName == entry.field("idle_name")) playIdle = true;
    }
    const std::string nameText = name ? *name : std::string("null");
    animation->play(playIdle ? nameText + IDLE_SUFFIX : nameText);
    if (known) {
        // An entry without the offsets of the form played draws at (0, 0).
        const rt::Dynamic offsets = entry.field(playIdle ? "idle_offsets" : "loop_offsets");
        offset->set(offsetAt(offsets, 0), offsetAt(offsets, 1));
    } else {
        offset->set(0, 0);
        PX_TRACE("Offsets not found! Dialogue character is badly formatted, anim: " + nameText + ", " +
                 (playIdle ? "idle anim" : "loop anim"));
    }
}

// Also false when nothing is playing, so the dialogue box does not try to change such a portrait
// to idle.
bool DialogueCharacter::animationIsLoop() const {
    const PxAnimation* current = animation ? animation->get_curAnim() : nullptr;
    return current && !current->name.ends_with(IDLE_SUFFIX);
}

// Called by a script without arguments, playAnim picks a random expression and asks for its
// talking form.
PX_REGISTER(DialogueCharacter, "DialogueCharacter") {
    using D = DialogueCharacter;
    r.field("jsonFile", &D::jsonFile);
    r.field("dialogueAnimations", &D::dialogueAnimations);
    r.field("startingPos", &D::startingPos);
    r.field("isGhost", &D::isGhost);
    r.field("curCharacter", &D::curCharacter);
    r.field("skiptimer", &D::skiptimer);
    r.field("skipping", &D::skipping);
    r.staticField("IDLE_SUFFIX", &D::IDLE_SUFFIX);
    r.staticField("DEFAULT_CHARACTER", &D::DEFAULT_CHARACTER);
    r.staticField("DEFAULT_SCALE", &D::DEFAULT_SCALE);
    r.method("reloadCharacterJson", &D::reloadCharacterJson);
    r.method("reloadAnimations", &D::reloadAnimations);
    r.method("playAnim", &D::playAnim, {rt::Dynamic(), rt::Dynamic(false)});
    r.method("animationIsLoop", &D::animationIsLoop);
    r.constructor<double, double, std::optional<std::string>>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic()});
}
