// The gameplay rows whose work is fixed with the table: score, misses and
// hits, health, the caches, the song's start and end, the camera target,
// the rating, text files, camera effects and presence. Each acts on the
// running play screen and does nothing (or answers its fallback) without one.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/graphics/PxGraphic.h"
#include "runtime/Error.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/Discord.h"
#include "source/PauseSubState.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <optional>
#include <string>

namespace tamblolua::cb {

namespace {

rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

std::optional<std::string> textOf(const rt::Dynamic& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

// A key from script text that names a file: refused (as missing) when it
// would leave the mods and assets folders.
std::optional<std::string> confinedKey(const rt::Dynamic& value, std::string_view who) {
    std::optional<std::string> key = textOf(value);
    if (!key || !Paths::keyStaysInside(*key, who)) return std::nullopt;
    return key;
}

bool truthy(const rt::Dynamic& value) {
    if (value.isBool()) return value.asBool();
    return value.isNumber() && value.asInt() != 0;
}

// The score, misses and hits rows: change the field, then the rating, which
// pushes the new values into every script and runs onRecalculateRating.
template <int32_t PlayState::*Field, bool Add>
rt::Dynamic changeCount(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    const int32_t n = args[0].asInt();
    // Counts wrap at 32 bits the way the game's integers do, whatever a
    // script adds.
    if constexpr (Add)
        s.get()->*Field = static_cast<int32_t>(static_cast<uint32_t>(s.get()->*Field) + static_cast<uint32_t>(n));
    else s.get()->*Field = n;
    s->RecalculateRating();
    return {};
}

} // namespace

rt::Dynamic clearUnusedMemory(TambloLua&, rt::Args) {
    Paths::clearUnusedMemory();
    return rt::Dynamic(true);
}

rt::Dynamic addScore(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songScore, true>(h, a); }
rt::Dynamic addMisses(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songMisses, true>(h, a); }
rt::Dynamic addHits(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songHits, true>(h, a); }
rt::Dynamic setScore(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songScore, false>(h, a); }
rt::Dynamic setMisses(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songMisses, false>(h, a); }
rt::Dynamic setHits(TambloLua& h, rt::Args a) { return changeCount<&PlayState::songHits, false>(h, a); }

// No clamp and no death check: the frame does both.
rt::Dynamic setHealth(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->set_health(args[0].asFloat());
    return {};
}
rt::Dynamic addHealth(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->set_health(s->health + args[0].asFloat());
    return {};
}
rt::Dynamic getHealth(TambloLua&, rt::Args) {
    rt::Ref<PlayState> s = play();
    return rt::Dynamic(s ? s->health : 0.0);
}

rt::Dynamic precacheImage(TambloLua&, rt::Args args) {
    if (auto key = confinedKey(args[0], "precacheImage")) Paths::returnGraphic(*key);
    return {};
}
rt::Dynamic precacheSound(TambloLua&, rt::Args args) {
    if (auto key = confinedKey(args[0], "precacheSound")) CoolUtil::precacheSound(*key);
    return {};
}
rt::Dynamic precacheMusic(TambloLua&, rt::Args args) {
    if (auto key = confinedKey(args[0], "precacheMusic")) CoolUtil::precacheMusic(*key);
    return {};
}

rt::Dynamic startCountdown(TambloLua&, rt::Args) {
    if (rt::Ref<PlayState> s = play()) s->startCountdown();
    return {};
}

rt::Dynamic endSong(TambloLua&, rt::Args) {
    if (rt::Ref<PlayState> s = play()) {
        s->KillNotes();
        s->endSong();
    }
    return {};
}

rt::Dynamic restartSong(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->persistentUpdate = false;
    PauseSubState::restartSong(args[0].asBool());
    return {};
}

rt::Dynamic getSongPosition(TambloLua&, rt::Args) { return rt::Dynamic(Conductor::songPosition); }

// Exactly "dad" aims at the opponent; anything else, and nothing, at the player.
rt::Dynamic cameraSetTarget(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->moveCamera(args[0].isString() && args[0].asString() == "dad");
    return {};
}

// Set as they are: no recalculation follows.
rt::Dynamic setRatingPercent(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->ratingPercent = args[0].asFloat();
    return {};
}
rt::Dynamic setRatingName(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->ratingName = textOf(args[0]).value_or("");
    return {};
}
rt::Dynamic setRatingFC(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->ratingFC = textOf(args[0]);
    return {};
}

rt::Dynamic getTextFromFile(TambloLua&, rt::Args args) {
    auto key = confinedKey(args[0], "getTextFromFile");
    if (!key) return {};
    std::optional<std::string> text = Paths::getTextFromFile(*key, truthy(args[1]));
    return text ? rt::Dynamic(*text) : rt::Dynamic();
}

rt::Dynamic clearEffects(TambloLua&, rt::Args args) {
    if (rt::Ref<PlayState> s = play()) s->clearShaderFromCamera(textOf(args[0]).value_or(""));
    return {};
}

rt::Dynamic changePresence(TambloLua&, rt::Args args) {
    DiscordClient::changePresenceFromScript(args);
    return {};
}

} // namespace tamblolua::cb
