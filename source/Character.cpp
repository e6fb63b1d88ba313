/*
 * Loads a character from its JSON file and runs its animations, idle dance and fading
 * after-images. The constructor goes from loadFile through applyFile to loadFrames, then works out
 * the dance style from the animations found and starts the first dance. Afterwards playAnim is the
 * common way to change the pose, because it also applies the animation's offset; update uses it,
 * directly or through dance(), to end sings, specials and finished animations. The after-images
 * are separate sprites that copy the character's look when playGhostAnim is called and fade
 * through tweens.
 */
#include "source/Character.h"

#include "source/animateatlas/AtlasFrameMaker.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Also reachable by name as a static field, so it can change while the program runs; loadFile
// reads it afresh at each fallback.
std::string Character::DEFAULT_CHARACTER = "bf";

namespace {

constexpr int32_t kGhostCount = 4;
// A factor on the character's own alpha, not a fixed value, once a ghost is shown.
constexpr double kGhostAlpha = 0.6;
constexpr double kGhostDrift = 45;
constexpr double kGhostFadeSeconds = 0.75;
constexpr const char* kMissAnimations[] = {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};

// Treats a key holding JSON null like a missing key, so callers need one test before using their
// default.
const rt::Dynamic* present(const rt::Anon& file, std::string_view key) {
    const rt::Dynamic* value = file.getPtr(key);
    return value && !value->isNull() ? value : nullptr;
}

// The first two numbers of an array of at least two entries, else `fallback`.
std::vector<double> pairOr(const rt::Dynamic* value, std::vector<double> fallback) {
    rt::Array* list = value ? value->asArray() : nullptr;
    // A non-number inside a long enough array becomes 0 instead of causing the fallback: [10, "a"]
    // gives {10, 0}. Entries after the second are ignored.
    if (!list || list->length() < 2) return fallback;
    return {list->get(0).asNumber(0), list->get(1).asNumber(0)};
}

// The file's root object, or null (traced) when it cannot be read or is not
// one JSON object. A fatal read throws instead: the default file is the last
// resort.
rt::Ref<rt::Anon> readCharacterFile(const std::string& path, bool fatal) {
    std::optional<std::string> text = platform::files::readText(path);
    if (!text) {
        if (fatal) throw rt::Error("Could not read the character file " + path);
        PX_TRACE("Could not read the character file " + path);
        return nullptr;
    }
    try {
        rt::Dynamic root = rt::Json::parseFile(*text, path);
        if (rt::Anon* fields = root.asAnon()) return rt::Ref<rt::Anon>(fields);
        if (fatal) throw rt::Error(path + ": a character file holds one JSON object");
        PX_TRACE(path + ": a character file holds one JSON object");
    } catch (const rt::JsonError& e) {
        // Rethrows the parser's own error, so the caller sees why the last-resort file failed.
        if (fatal) throw;
        PX_TRACE(e.what());
    }
    return nullptr;
}

// An image's companion file ("images/<image><suffix>") by the three tests
// the atlas kinds use: the mods, the disk at its asset path, the libraries.
bool atlasFileExists(const std::string& file) {
    if (platform::files::exists(Paths::modFolders(file))) return true;
    const std::string assetPath = Paths::getPath(file, std::string("TEXT"));
    return platform::files::exists(assetPath) || platform::assets::exists(assetPath);
}

// The ghost fade's options, the same for every ghost: read by the tweens
// and written by none (the type is there, so no tween writes it in), so
// one record serves them all, and each tween is given its callback as it
// is made. Never freed: tweens may still hold its ease while the program
// ends.
const rt::Dynamic& ghostFadeOptions() {
    static const rt::Dynamic* options = [] {
        auto made = rt::make<rt::Anon>();
        made->set("type", rt::Dynamic(PxTween::ONESHOT));
        made->set("ease", rt::Dynamic(PxTween::EaseFunction(&PxEase::linear).function()));
        return new rt::Dynamic(made);
    }();
    return *options;
}

} // namespace

// --- animation entries -----------------------------------------------------------------

rt::Ref<CharacterAnimationEntry> CharacterAnimationEntry::fromJson(const rt::Dynamic& entry) {
    // An entry that is not an object is read as if its fields were all null, so one bad entry does
    // not stop the rest of the file from loading.
    auto out = rt::make<CharacterAnimationEntry>();
    rt::Anon* fields = entry.asAnon();
    auto field = [&](std::string_view key) { return fields ? fields->get(key) : rt::Dynamic(); };
    out->anim = field("anim").toString();
    out->name = field("name").toString();
    out->fps = field("fps").isNumber() ? rt::toInt(field("fps").asFloat()) : 0;
    out->loop = field("loop").asBool();
    if (rt::Array* indices = field("indices").asArray())
        for (const rt::Dynamic& i : indices->items) out->indices.push_back(i.isNumber() ? i.asInt() : 0);
    if (rt::Array* offsets = field("offsets").asArray())
        for (const rt::Dynamic& o : offsets->items) out->offsets.push_back(o.asNumber(0));
    return out;
}

PX_REGISTER(CharacterAnimationEntry, "CharacterAnimationEntry") {
    using E = CharacterAnimationEntry;
    r.field("anim", &E::anim);
    r.field("name", &E::name);
    r.field("fps", &E::fps);
    r.field("loop", &E::loop);
    r.field("indices", &E::indices);
    r.field("offsets", &E::offsets);
    r.constructor<>({});
}

// --- construction ----------------------------------------------------------------------

Character::Character(double x, double y, const std::string& character, bool player)
    : PxSprite(x, y), animOffsets(rt::make<rt::Map>()), animationNotes(rt::make<rt::Array>()) {
    // Made once and reused: playGhostAnim redresses these sprites instead of creating new ones.
    // They stay out of draw() until it makes them visible.
    for (int32_t i = 0; i < kGhostCount; ++i) {
        auto ghost = rt::make<PxSprite>(0, 0);
        ghost->visible = false;
        ghost->antialiasing = true;
        ghost->set_alpha(kGhostAlpha);
        doubleGhosts.push_back(ghost);
    }
    curCharacter = character;
    isPlayer = player;
    antialiasing = ClientPrefs::globalAntialiasing;

    // Needs curCharacter, which names the file, and the offset map, which applyFile fills.
    loadFile();

    // Keeps the file's own flip, taken before the player's mirroring below.
    originalFlipX = flipX;
    // Looks in the offset map, not the animation list, so a miss animation whose entry has fewer
    // than two offsets does not count.
    hasMissAnimations = std::any_of(std::begin(kMissAnimations), std::end(kMissAnimations),
                                    [&](const char* name) { return animOffsets->exists(rt::Dynamic(name)); });
    // Must come before dance(), which reads danceIdle to choose between the left/right dance and
    // the single idle.
    recalculateDanceIdle();
    dance();
    // Mirrors relative to the file's flip: a player whose file says flip_x true ends up unflipped.
    if (isPlayer) set_flipX(!flipX);
}

void Character::loadFile() {
    const std::string key = "characters/" + curCharacter + ".json";
    std::string path;
    if (Paths::keyStaysInside(key, "Character")) {
        const std::string modPath = Paths::modFolders(key);
        // A mod's file wins over the asset of the same name. The choice rests on existence alone,
        // so a mod file that exists but cannot be parsed leads to the default character, not to
        // the asset copy.
        if (platform::files::exists(modPath)) path = modPath;
        else if (platform::files::exists("assets/" + key)) path = "assets/" + key;
    }
    rt::Ref<rt::Anon> file = path.empty() ? nullptr : readCharacterFile(path, false);
    // The default's data is used under the requested name: curCharacter is not changed. A failure
    // from here on throws, as there is nothing further to fall back on.
    if (!file) {
        const std::string fallback = "characters/" + DEFAULT_CHARACTER + ".json";
        if (!Paths::keyStaysInside(fallback, "Character.DEFAULT_CHARACTER"))
            throw rt::Error("The default character \"" + DEFAULT_CHARACTER + "\" leaves the assets folder");
        file = readCharacterFile("assets/" + fallback, true);
    }
    applyFile(*file);
}

void Character::loadFrames(const std::string& image) {
    const std::string base = "images/" + image;
    // A refused name returns before any lookup, leaving the frames as they are.
    if (!Paths::keyStaysInside(base, "Character image")) return;
    // An animation-tool atlas folder wins over a packer sheet, which wins
    // over a Sparrow sheet.
    if (atlasFileExists(base + "/Animation.json")) {
        // A folder the frame maker refuses (it traces why) leaves the
        // character without frames.
        set_frames(AtlasFrameMaker::construct(image));
        return;
    }
    try {
        if (atlasFileExists(base + ".txt")) set_frames(Paths::getPackerAtlas(image));
        else set_frames(Paths::getSparrowAtlas(image));
        // The image lookup's own trace names no file; a mod maker needs the
        // name the character file gave.
        if (!frames)
            PX_TRACE("Character \"" + curCharacter + "\": no picture \"" + base +
                     ".png\" with its atlas in the mods or the assets; the character shows nothing");
    } catch (const rt::Error& e) {
        // A damaged atlas from a mod leaves the character without frames.
        PX_TRACE(curCharacter + ": " + e.what());
    }
}

// The order matters: frames come first because scaling measures their width and the animations are
// picked from them by prefix.
void Character::applyFile(const rt::Anon& file) {
    const rt::Dynamic* image = present(file, "image");
    imageFile = image && image->isString() ? image->asString() : std::string("null");
    loadFrames(imageFile);

    const rt::Dynamic* scaleValue = present(file, "scale");
    const bool hasScale = scaleValue && scaleValue->isNumber();
    // A scale of exactly 1 skips the resize. Otherwise the width is multiplied and made whole: 200
    // wide at 1.5 becomes 300, and the hitbox is then refitted.
    if (!hasScale || scaleValue->asFloat() != 1) {
        jsonScale = hasScale ? scaleValue->asFloat() : 0;
        setGraphicSize(rt::toInt(get_width() * jsonScale));
        updateHitbox();
    }

    positionArray = pairOr(present(file, "position"), {0, 0});
    cameraPosition = pairOr(present(file, "camera_position"), {0, 0});
    // Without a string here the icon name set earlier stays.
    if (const rt::Dynamic* icon = present(file, "healthicon"); icon && icon->isString()) healthIcon = icon->asString();
    const rt::Dynamic* sing = present(file, "sing_duration");
    singDuration = sing ? sing->asNumber(0) : 0;
    const rt::Dynamic* flip = present(file, "flip_x");
    set_flipX(flip && flip->asBool());
    if (const rt::Dynamic* noSmoothing = present(file, "no_antialiasing"); noSmoothing && noSmoothing->asBool()) {
        antialiasing = false;
        noAntialiasing = true;
    }
    if (const rt::Dynamic* colors = present(file, "healthbar_colors")) {
        rt::Array* list = colors->asArray();
        // A list shorter than three is ignored whole, keeping the earlier colours. In an accepted
        // list a non-number becomes 0, which keeps the later channels in their places.
        if (list && list->length() >= 3) {
            healthColorArray.clear();
            for (const rt::Dynamic& c : list->items) healthColorArray.push_back(c.isNumber() ? c.asInt() : 0);
        }
    }
    // Smoothing needs the consent of both the file and the player's setting; either one can turn
    // it off.
    antialiasing = !noAntialiasing && ClientPrefs::globalAntialiasing;

    animationsArray.clear();
    if (const rt::Dynamic* list = present(file, "animations"); list && list->asArray())
        for (const rt::Dynamic& entry : list->asArray()->items)
            animationsArray.push_back(CharacterAnimationEntry::fromJson(entry));
    for (const rt::Ref<CharacterAnimationEntry>& entry : animationsArray) {
        // Listed indices pick and order single frames of the prefix; without them the whole prefix
        // is used.
        if (!entry->indices.empty()) {
            auto indices = rt::make<rt::Array>();
            for (int32_t i : entry->indices) indices->push(rt::Dynamic(i));
            animation->addByIndices(entry->anim, entry->name, indices, "", entry->fps, entry->loop);
        } else {
            animation->addByPrefix(entry->anim, entry->name, entry->fps, entry->loop);
        }
        // An entry without a full pair is left out of the map, and offsetFor then answers (0, 0)
        // for it.
        if (entry->offsets.size() >= 2) addOffset(entry->anim, entry->offsets[0], entry->offsets[1]);
    }
    // Gives a file without animations one "idle", the name dance() looks for when there is no
    // left/right pair.
    if (animationsArray.empty()) quickAnimAdd("idle", "BF idle dance");
}

// --- animations -------------------------------------------------------------------------

void Character::addOffset(const std::string& name, double x, double y) {
    animOffsets->set(rt::Dynamic(name), rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{x, y})));
}

void Character::quickAnimAdd(const std::string& name, const std::string& prefix) {
    animation->addByPrefix(name, prefix, 24, false);
}

void Character::offsetFor(const std::string& name, double& x, double& y) const {
    // Zeroed first, so a name with no stored offset yields (0, 0) and never leaves the caller's
    // variables unset.
    x = y = 0;
    rt::Array* entry = animOffsets->get(rt::Dynamic(name)).asArray();
    if (!entry) return;
    x = entry->get(0).asNumber(0);
    y = entry->get(1).asNumber(0);
}

std::string Character::currentAnimName() const {
    if (!animation || !animation->get_curAnim()) return {};
    return animation->get_name().value_or("");
}

bool Character::currentAnimFinished() const { return animation && animation->get_finished(); }

void Character::playAnim(const std::string& name, bool force, bool reversed, int32_t frame) {
    // Cleared on every call, so a caller that wants a special animation must set the flag after
    // playing it, not before.
    specialAnim = false;
    animation->play(name, force, reversed, frame);
    double ox, oy;
    offsetFor(name, ox, oy);
    // Set even when it is (0, 0); otherwise the previous animation's offset would shift this one.
    offset->set(ox, oy);

    // Keeps the sway in step with sings for names beginning with "gf". After "singLEFT" danced is
    // true, so the next dance() flips it to false and plays "danceLeft"; "singRIGHT" leads to
    // "danceRight".
    if (rt::startsWith(curCharacter, "gf")) {
        if (name == "singLEFT") danced = true;
        else if (name == "singRIGHT") danced = false;
        else if (name == "singUP" || name == "singDOWN") danced = !danced;
    }
}

void Character::dance() {
    // A special animation blocks dancing, which is why update clears specialAnim before calling
    // here.
    if (debugMode || specialAnim) return;
    if (danceIdle) {
        // Flipped before use: starting from false, the first dance is "danceRight".
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (animation->exists("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

// The answer depends on idleSuffix and the registered animations, so call this again after
// changing either. With the suffix "-alt" both "danceLeft-alt" and "danceRight-alt" must exist.
void Character::recalculateDanceIdle() {
    const bool wasDanceIdle = danceIdle;
    danceIdle = animation->exists("danceLeft" + idleSuffix) && animation->exists("danceRight" + idleSuffix);
    if (settingCharacterUp) {
        // The first call sets the pace outright: every beat for a left/right dance, every second
        // beat for a single idle.
        danceEveryNumBeats = danceIdle ? 1 : 2;
    } else if (danceIdle != wasDanceIdle) {
        // Later calls adjust the current pace only when the style changes, so a custom pace is
        // scaled, not replaced. Going to left/right, 2 becomes 1, 3 becomes 1.5 and rounds to 2,
        // and 1 stays at the minimum of 1; going back doubles it.
        const double n = std::max(danceEveryNumBeats * (danceIdle ? 0.5 : 2.0), 1.0);
        danceEveryNumBeats = rt::toInt(std::floor(n + 0.5));
    }
    settingCharacterUp = false;
}

// --- frames -----------------------------------------------------------------------------

void Character::update(double elapsed) {
    if (!debugMode && animation->get_curAnim()) {
        const std::string name = currentAnimName();
        // While this timer runs, the branch below is skipped, so a special animation that finishes
        // early holds its last frame until the time is up.
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                // Another animation may have replaced the gesture meanwhile; it is then left alone
                // and only the timer is reset.
                if ((specialAnim && name == "hey") || name == "cheer") {
                    specialAnim = false;
                    dance();
                }
                heyTimer = 0;
            }
        } else if (specialAnim && currentAnimFinished()) {
            specialAnim = false;
            dance();
        }

        if (!isPlayer) {
            // The name is read again because the steps above may have started a dance.
            if (rt::startsWith(currentAnimName(), "sing")) holdTimer += elapsed;
            // The step length is in milliseconds, hence the 0.001. With a step of 150 and
            // singDuration 4, the sing gives way to dance() after 0.6 seconds.
            if (holdTimer >= Conductor::stepCrochet * 0.001 * singDuration) {
                dance();
                holdTimer = 0;
            }
        }

        // Read once more, since the hold check may have changed the pose. A finished "singUP" goes
        // on to "singUP-loop" when that exists.
        const std::string shown = currentAnimName();
        if (currentAnimFinished() && animation->exists(shown + "-loop")) playAnim(shown + "-loop");
    }
    // The ghosts are updated by their character, hidden ones included.
    for (const rt::Ref<PxSprite>& ghost : doubleGhosts) ghost->update(elapsed);
    PxSprite::update(elapsed);
}

void Character::draw() {
    // Drawn before the character, so the ghosts appear behind it.
    for (const rt::Ref<PxSprite>& ghost : doubleGhosts)
        if (ghost->visible) ghost->draw();
    PxSprite::draw();
}

// --- after-images -----------------------------------------------------------------------

void Character::playGhostAnim(int32_t index, const std::string& name, bool force, bool reversed, int32_t frame) {
    // An index outside the list is ignored, which also protects the unchecked indexing further
    // down.
    if (index < 0 || index >= static_cast<int32_t>(doubleGhosts.size())) return;
    PxSprite& ghost = *doubleGhosts[size_t(index)];
    ghost.scale->set(scale->x(), scale->y());
    ghost.updateHitbox();
    // The frames are handed over before the animations, which refer to them.
    ghost.set_frames(frames);
    ghost.animation->copyFrom(animation.get());
    ghost.x = x;
    ghost.y = y;
    ghost.set_flipX(flipX);
    ghost.set_flipY(flipY);

    if (PlayState::doubleGhostsOn) {
        // A character at alpha 0.5 leaves a ghost starting at 0.3.
        ghost.set_alpha(alpha * kGhostAlpha);
        ghost.visible = true;
    } else {
        ghost.set_alpha(0);
        ghost.visible = false;
    }
    auto channel = [&](size_t i) {
        return uint32_t(std::clamp(i < healthColorArray.size() ? healthColorArray[i] : 0, 0, 255));
    };
    // Packs the health bar colour as opaque ARGB: {255, 128, 0} becomes 0xFFFF8000. Missing
    // channels count as 0 and out-of-range ones are clamped, so no channel spills into its
    // neighbour.
    ghost.set_color(0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2));
    ghost.animation->play(name, force, reversed, frame);

    if (ghostTweenGRP.size() <= size_t(index)) ghostTweenGRP.resize(size_t(index) + 1);
    // Stops the earlier fade on this slot, or two tweens would pull the same ghost towards
    // different goals.
    if (ghostTweenGRP[size_t(index)]) ghostTweenGRP[size_t(index)]->cancel();

    // Gameplay passes sing names; any other direction fades in place.
    const std::string direction = name.size() > 4 ? name.substr(4) : std::string();
    // Dropping the first four letters turns "singLEFT" into "LEFT", which drifts 45 to the left.
    // "singLEFTmiss" leaves "LEFTmiss", matches nothing and stays in place.
    double dx = 0, dy = 0;
    if (direction == "LEFT" || direction == "LEFT-alt") dx = -kGhostDrift;
    else if (direction == "DOWN" || direction == "DOWN-alt") dy = kGhostDrift;
    else if (direction == "UP" || direction == "UP-alt") dy = -kGhostDrift;
    else if (direction == "RIGHT" || direction == "RIGHT-alt") dx = kGhostDrift;

    auto values = rt::make<rt::Anon>();
    values->reserve(3);
    values->set("alpha", rt::Dynamic(0));
    // The goal is fixed from the character's position now: at x 100 a left drift ends at 55, even
    // if the character moves during the fade.
    values->set("x", rt::Dynamic(x + dx));
    values->set("y", rt::Dynamic(y + dy));
    rt::Ref<VarTween> fade = PxTween::tween(rt::Dynamic(doubleGhosts[size_t(index)]), rt::Dynamic(values),
                                            kGhostFadeSeconds, ghostFadeOptions());
    // Weak: the tween is kept in ghostTweenGRP and must not keep the
    // character alive. Given before anything runs the tween, as an options
    // record's callback would be.
    fade->onComplete = [self = rt::Weak<Character>(this), index](PxTween*) {
        if (rt::Ref<Character> character = self.lock()) character->ghostFaded(index);
    };
    ghostTweenGRP[size_t(index)] = fade;

    double ox, oy;
    // Looked up by the ghost's own animation, since the character may be showing another one with
    // a different offset.
    offsetFor(name, ox, oy);
    ghost.offset->set(ox, oy);
}

// Runs when a fade completes. The index needs no check: playGhostAnim tested it and made room in
// ghostTweenGRP before creating the tween. Emptying the slot lets go of the finished tween.
void Character::ghostFaded(int32_t index) {
    doubleGhosts[size_t(index)]->visible = false;
    ghostTweenGRP[size_t(index)] = nullptr;
}

PX_REGISTER(Character, "Character") {
    using C = Character;
    r.field("animOffsets", &C::animOffsets);
    r.field("debugMode", &C::debugMode);
    r.field("isPlayer", &C::isPlayer);
    r.field("curCharacter", &C::curCharacter);
    r.field("colorTween", &C::colorTween);
    r.field("holdTimer", &C::holdTimer);
    r.field("heyTimer", &C::heyTimer);
    r.field("specialAnim", &C::specialAnim);
    r.field("animationNotes", &C::animationNotes);
    r.field("stunned", &C::stunned);
    r.field("singDuration", &C::singDuration);
    r.field("idleSuffix", &C::idleSuffix);
    r.field("danceIdle", &C::danceIdle);
    r.field("doubleGhosts", &C::doubleGhosts);
    r.field("ghostID", &C::ghostID);
    r.field("ghostAnim", &C::ghostAnim);
    r.field("ghostTweenGRP", &C::ghostTweenGRP);
    r.field("healthIcon", &C::healthIcon);
    r.field("animationsArray", &C::animationsArray);
    r.field("positionArray", &C::positionArray);
    r.field("cameraPosition", &C::cameraPosition);
    r.field("hasMissAnimations", &C::hasMissAnimations);
    r.field("imageFile", &C::imageFile);
    r.field("jsonScale", &C::jsonScale);
    r.field("noAntialiasing", &C::noAntialiasing);
    r.field("originalFlipX", &C::originalFlipX);
    r.field("healthColorArray", &C::healthColorArray);
    r.field("danced", &C::danced);
    r.field("danceEveryNumBeats", &C::danceEveryNumBeats);
    r.field("settingCharacterUp", &C::settingCharacterUp);
    r.field("mostRecentRow", &C::mostRecentRow);
    r.staticField("DEFAULT_CHARACTER", &C::DEFAULT_CHARACTER);
    // The defaults fill the last parameters, so a call by name may give just the animation and get
    // the offset (0, 0).
    r.method("addOffset", &C::addOffset, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("quickAnimAdd", &C::quickAnimAdd);
    r.method("playAnim", &C::playAnim, {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(0)});
    r.method("dance", &C::dance);
    r.method("recalculateDanceIdle", &C::recalculateDanceIdle);
    r.method("playGhostAnim", &C::playGhostAnim, {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(0)});
    r.constructor<double, double, std::string, bool>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(std::string("bf")), rt::Dynamic(false)});
}
