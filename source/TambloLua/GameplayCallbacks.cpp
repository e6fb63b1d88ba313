// The rows that steer gameplay from a script: colour texts as numbers,
// characters made ahead of a change, events fired by hand, the character
// groups moved, a character made to sing or dance, camera shakes, flashes
// and fades, and random draws. Each is a thin step onto the play screen,
// the characters, the cameras or the engine's random generator.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/PlayState.h"
#include "source/TambloLua/ObjectLookup.h"

#include <optional>
#include <string>
#include <vector>

namespace tamblolua::cb {

namespace {

rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

// A text argument; a missing one reads "null", as script text joined with nil does.
std::string textOf(const rt::Dynamic& arg) { return arg.isString() ? arg.asString() : arg.toString(); }

std::string kindOf(const rt::Dynamic& arg) { return rt::toLower(textOf(arg)); }

// The group a kind names: "dad" and "opponent" the opponent's, "gf" and
// "girlfriend" the companion's, anything else the player's.
PxTypedSpriteGroupBase* groupOf(PlayState& s, const rt::Dynamic& kind) {
    const std::string k = kindOf(kind);
    if (k == "dad" || k == "opponent") return s.dadGroup.get();
    if (k == "gf" || k == "girlfriend") return s.gfGroup.get();
    return s.boyfriendGroup.get();
}

// The character a kind names for singing and dancing: only "dad" is the
// opponent; "opponent" is the player, as every other text is.
Character* characterOf(PlayState& s, const rt::Dynamic& kind) {
    const std::string k = kindOf(kind);
    if (k == "dad") return s.dad.get();
    if (k == "gf" || k == "girlfriend") return s.gf.get();
    return s.boyfriend.get();
}

// A value handed on to an event as text: a number by its decimal text, nil
// stays null.
PlayState::Text eventValue(const rt::Dynamic& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

// The exclusion text split at ",", each piece trimmed and read by `read`.
template <class T, class Read>
std::vector<T> exclusions(const rt::Dynamic& text, Read read) {
    std::vector<T> out;
    for (const std::string& piece : rt::split(text.isString() ? text.asString() : std::string(), ","))
        out.push_back(read(rt::trimView(piece)));
    return out;
}

double numberOr(const rt::Dynamic& value, double fallback) { return value.isNumber() ? value.asFloat() : fallback; }

} // namespace

rt::Dynamic getColorFromHex(TambloLua&, rt::Args args) {
    return rt::Dynamic(static_cast<int32_t>(colorFromText(textOf(args[0]))));
}

// Kinds: "dad" an opponent, "gf" or "girlfriend" a companion, anything else
// (also "opponent") a player. The name reaches the character files, which
// refuse one leaving the mods and assets folders as a missing character.
rt::Dynamic addCharacterToList(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    const std::string kind = kindOf(args[1]);
    const int32_t role = kind == "dad" ? 1 : (kind == "gf" || kind == "girlfriend") ? 2 : 0;
    s->addCharacterToList(textOf(args[0]), role);
    return {};
}

rt::Dynamic triggerEvent(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->triggerEventNote(textOf(args[0]), eventValue(args[1]), eventValue(args[2]));
    return {};
}

rt::Dynamic getCharacterX(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    PxTypedSpriteGroupBase* group = s ? groupOf(*s, args[0]) : nullptr;
    return rt::Dynamic(group ? group->x : 0.0);
}
rt::Dynamic getCharacterY(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    PxTypedSpriteGroupBase* group = s ? groupOf(*s, args[0]) : nullptr;
    return rt::Dynamic(group ? group->y : 0.0);
}
// Moving a group moves its members with it.
rt::Dynamic setCharacterX(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (PxTypedSpriteGroupBase* group = s ? groupOf(*s, args[0]) : nullptr) group->set_x(args[1].asFloat());
    return {};
}
rt::Dynamic setCharacterY(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (PxTypedSpriteGroupBase* group = s ? groupOf(*s, args[0]) : nullptr) group->set_y(args[1].asFloat());
    return {};
}

// Only an animation with an offset entry plays.
rt::Dynamic characterPlayAnim(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    Character* character = s ? characterOf(*s, args[0]) : nullptr;
    const std::string name = textOf(args[1]);
    if (!character || !character->animOffsets || !character->animOffsets->exists(rt::Dynamic(name))) return {};
    const bool forced = args[2].isBool() ? args[2].asBool() : args[2].isNumber() && args[2].asInt() != 0;
    character->playAnim(name, forced);
    return {};
}

rt::Dynamic characterDance(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (Character* character = s ? characterOf(*s, args[0]) : nullptr) character->dance();
    return {};
}

// Forced: a new shake replaces a running one.
rt::Dynamic cameraShake(TambloLua&, rt::Args args) {
    if (rt::Ref<PxCamera> camera = cameraFromString(textOf(args[0])))
        camera->shake(args[1].asFloat(), args[2].asFloat(), {}, true);
    return {};
}

rt::Dynamic cameraFlash(TambloLua&, rt::Args args) {
    if (rt::Ref<PxCamera> camera = cameraFromString(textOf(args[0])))
        camera->flash(colorFromText(textOf(args[1])), args[2].asFloat(), {}, args[3].asBool());
    return {};
}

// To the colour, and it stays covered.
rt::Dynamic cameraFade(TambloLua&, rt::Args args) {
    if (rt::Ref<PxCamera> camera = cameraFromString(textOf(args[0])))
        camera->fade(colorFromText(textOf(args[1])), args[2].asFloat(), false, {}, args[3].asBool());
    return {};
}

// The default exclusion text is empty, and its one empty piece reads 0: so
// 0 is never drawn unless the script gives exclusions of its own. An
// exclusion list covering the whole range raises the generator's error,
// which ends the calling script function.
rt::Dynamic getRandomInt(TambloLua&, rt::Args args) {
    const std::vector<int32_t> excluded = exclusions<int32_t>(args[2], [](std::string_view piece) {
        int32_t value = 0;
        return rt::parseInt(piece, value) ? value : 0;
    });
    const int32_t max = args[1].isNumber() ? rt::toInt(args[1].asFloat()) : 2147483647;
    return rt::Dynamic(PxG::random->int_(args[0].asInt(), max, excluded));
}

// A piece that is no number is NaN, which excludes nothing.
rt::Dynamic getRandomFloat(TambloLua&, rt::Args args) {
    const std::vector<double> excluded =
        exclusions<double>(args[2], [](std::string_view piece) { return rt::parseFloat(piece); });
    return rt::Dynamic(PxG::random->float_(args[0].asFloat(), numberOr(args[1], 1), excluded));
}

rt::Dynamic getRandomBool(TambloLua&, rt::Args args) {
    return rt::Dynamic(PxG::random->float_(0, 100) < numberOr(args[0], 50));
}

} // namespace tamblolua::cb
