// The callback table and its binding. Each row becomes a C closure in the
// host's state carrying the host and the row, so a call always acts on the
// script whose state made it.
#include "source/TambloLua.h"

#include "source/ClientPrefs.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua/CallbackBodies.h"
#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/Watchdog.h"

#include <lua.hpp>

#include <array>
#include <exception>
#include <string>
#include <vector>

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

// --- scripts starting, removing and closing scripts --------------------------------------------

// The script file a callback names, or "" after telling the script.
std::string scriptFileFor(TambloLua& host, const rt::Dynamic& name) {
    // The extension is always appended, so a script passing "stage" is searched for as
    // "stage.lua", while "stage.lua" would be searched for as "stage.lua.lua".
    std::string path = Paths::findScriptFile(name.toString() + ".lua");
    // An empty path is the not-found answer. The callers test for it as well, because the trace
    // alone does not end their call.
    if (path.empty()) host.luaTrace("Script doesn't exist!");
    return path;
}

// How deep scripts started from scripts' onCreate may nest.
constexpr int kMaxNestedScripts = 16;

// Strict on purpose of kind: only a real boolean true counts. The flags checked here are declared
// Any, so a script can pass a number, a string or nil, and each of those reads as false. The
// isBool test comes first, so asBool is reached only for a boolean.
bool isTrue(const rt::Dynamic& flag) { return flag.isBool() && flag.asBool(); }

// Starts another script and puts it on the play screen's list. The order is resolve the file,
// refuse a duplicate, refuse too deep a nest, construct, then list. A refusal returns an empty
// value and leaves the list as it was.
rt::Dynamic addLuaScript(TambloLua& host, rt::Args args) {
    // Resolved before the play screen is looked at, so a wrong name is reported to the script even
    // when there is no list to add to.
    const std::string path = scriptFileFor(host, args[0]);
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (path.empty() || !play || !play->luaArray) return {};
    // A true second argument skips the duplicate search, so the same file can then be on the list
    // more than once.
    if (!isTrue(args[1])) {
        for (const rt::Dynamic& item : play->luaArray->items) {
            // The cast gives null for an entry that is not a script host, and the test below skips
            // it. The comparison uses the resolved path, not the name as the script wrote it, so
            // two spellings that resolve to one file count as the same script.
            auto* running = dynamic_cast<TambloLua*>(item.asObject());
            if (running && running->scriptName == path) {
                host.luaTrace("The script \"" + path + "\" is already running!");
                return {};
            }
        }
    }
    // A script starts others from its onCreate, inside this call: one that
    // adds itself would nest until the stack ran out.
    static int nested = 0;
    // The count covers constructions in progress across all hosts, not scripts running. It is
    // tested before it is raised: with 15 open, one more may start and makes 16; with 16 open, the
    // next is refused. Scripts started one after another never add up, since each gives its level
    // back.
    if (nested >= kMaxNestedScripts) {
        host.luaTrace("addLuaScript: \"" + path + "\" not started from \"" + host.scriptName + "\": scripts started from scripts nest " +
                          std::to_string(kMaxNestedScripts) + " deep at most",
                      true);
        return {};
    }
    // Raised before the constructor runs, because the new script's onCreate can come back into
    // this function and must see the level already taken.
    ++nested;
    rt::Ref<TambloLua> script;
    try {
        // The new script is not on the list until this returns, so the duplicate search cannot
        // find one that is still starting. For a script that adds itself, the nesting limit is
        // what ends the chain.
        script = rt::make<TambloLua>(path);
    } catch (...) {
        // A failed start has to give its level back too. Without this, sixteen failures would use
        // up the limit and no script could be added for the rest of the run.
        --nested;
        // Passed on to dispatch, which turns it into a Lua error in the script that made the call.
        throw;
    }
    --nested;
    // Hooked from the next dispatch on: a running one took its count already.
    if (play->luaArray) play->luaArray->push(rt::Dynamic(script));
    return {};
}

// Takes the first listed script with the resolved path off the list. A true second argument ends
// the call after the file lookup, with the list unchanged.
rt::Dynamic removeLuaScript(TambloLua& host, rt::Args args) {
    const std::string path = scriptFileFor(host, args[0]);
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (path.empty() || isTrue(args[1]) || !play || !play->luaArray) return {};
    // A reference, not a copy: the erase below has to act on the play screen's own list.
    auto& items = play->luaArray->items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        auto* running = dynamic_cast<TambloLua*>(it->asObject());
        if (running && running->scriptName == path) {
            // Off the list only: its state stays open.
            items.erase(it);
            // The erase invalidates the iterator, so the loop must not advance it. Stopping here
            // also means that, of several entries for one file, only the first goes.
            break;
        }
    }
    return {};
}

// Marks the calling script for closing and queues it on the play screen. The state cannot be
// closed here, because it is still running the very call that asked for it; the script's code
// after close() goes on executing.
rt::Dynamic closeScript(TambloLua& host, rt::Args args) {
    // A second close() from the same script ends here, so the host is queued only once and the
    // trace is not repeated.
    if (host.gonnaClose) return {};
    // Read without isTrue because the row declares this argument as Flag, so it arrives already
    // converted.
    if (args[0].asBool()) host.luaTrace("Stopping lua script: " + host.scriptName);
    if (rt::Ref<PlayState> play = PlayState::instance.lock(); play && play->closeLuas)
        play->closeLuas->push(rt::Dynamic(rt::Ref<TambloLua>(&host)));
    // Set whether or not there was a play screen to queue on, so the mark does not depend on the
    // list being there.
    host.gonnaClose = true;
    return {};
}

// Arguments arrive converted; a game error raised by the body reaches the
// script as a Lua error naming the callback.
int dispatch(lua_State* L) {
    // Upvalue 1 is the host and upvalue 2 the row, in the order bindCallbacks hands them to bind.
    // The two casts rely on that order; swapping it in one place only would read each pointer as
    // the other type.
    auto* host = static_cast<TambloLua*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto* row = static_cast<const TambloLua::Callback*>(lua_touserdata(L, lua_upvalueindex(2)));
    // The number of values handed back to Lua. It stays 0 for a row declared None, so such a call
    // yields nothing to the script whatever its body returned.
    int results = 0;
    // Kept outside the block below, because the error is raised only after that block has ended.
    bool failed = false;
    {
        // Rows take at most five arguments: no allocation for the list.
        std::array<rt::Dynamic, 8> inline_;
        // Costs no allocation while it stays empty. A row of five kinds uses the inline array; one
        // of nine would go to this vector.
        std::vector<rt::Dynamic> spill;
        rt::Dynamic* args = inline_.data();
        if (row->kinds.size() > inline_.size()) {
            spill.resize(row->kinds.size());
            args = spill.data();
        }
        // Fills one slot for each declared kind, not for each value the script passed, so a body
        // may index any argument its row declares.
        tamblolua::readArgsInto(L, row->kinds, row->defaults, args);
        rt::Dynamic out;
        std::string error;
        try {
            // The body may use the platform: the watchdog keeps off it meanwhile.
            const tamblolua::watchdog::GameCode away;
            out = row->body(*host, rt::Args(args, row->kinds.size()));
        } catch (const std::exception& e) {
            failed = true;
            // Copied now, since the text behind what() belongs to the exception and may be gone
            // once the handler ends.
            error = e.what();
        } catch (...) {
            // Bodies never enter a state unprotected, so nothing of LuaJIT's
            // own unwinding can arrive here.
            failed = true;
            error = "unknown error";
        }
        if (failed) {
            // Level 1 is the function that called this one, so the message starts with the
            // script's own file and line. When no position is known, an empty string is pushed,
            // and the concat below still finds its two values.
            luaL_where(L, 1);
            const std::string text = std::string(row->name) + ": " + error;
            // Pushed with its length, so a zero byte inside the message does not cut it short.
            lua_pushlstring(L, text.data(), text.size());
            // Joins the position and the text into one string, leaving a message such as
            // "stage.lua:12: getProperty: reason" on top of the stack, where lua_error expects it.
            lua_concat(L, 2);
        } else if (row->result != Result::None) {
            // The body's value is brought to the row's declared result kind before it is pushed,
            // so the type a script sees follows the table.
            tamblolua::push(L, tamblolua::toResult(row->result, out));
            results = 1;
        }
    }
    // lua_error does not return and may jump straight out of the function without running
    // destructors. The block above is closed first so that the argument list, the strings and the
    // result have been released; only the message on the Lua stack is still needed.
    if (failed) return lua_error(L);
    return results;
}

} // namespace

// Builds the table on the first call and returns that same list afterwards. Closures keep the
// address of their row, so the list must never be changed or rebuilt once a state is bound. A row
// reads: name, argument kinds, defaults by position, result kind, body, and a last true for the
// rows that depend on the shaders setting.
const std::vector<TambloLua::Callback>& TambloLua::callbacks() {
    using namespace tamblolua::cb;
    // Number and flag arguments that have a default are declared Any in the rows below, while text
    // arguments with a default stay Text.
    constexpr Kind T = Kind::Text, I = Kind::Integer, N = Kind::Number, F = Kind::Flag, A = Kind::Any;
    // Holds the place of an argument without a default, since defaults are matched by position:
    // {_, d(1)} gives the second argument 1 and the first none. Places at the end may be left off,
    // as in playSound, which has three kinds and two defaults.
    const rt::Dynamic _;
    // Takes its argument by value so that a string literal arrives as a plain character pointer.
    auto d = [](auto v) { return rt::Dynamic(v); };
    const rt::Dynamic no(false), yes(true), sparrow("sparrow");
    // A tween row: tag, object or receptor, target, duration, ease.
    const std::vector<Kind> tween = {T, T, A, N, T};
    // Differs from the list above only in the second place, where a receptor is given by number
    // instead of an object by name.
    const std::vector<Kind> noteTween = {T, I, A, N, T};
    // Shared by the glitch, pulse and distortion rows, together with the defaults below. A change
    // here changes all three.
    const std::vector<Kind> wave = {T, A, A, A};
    const std::vector<rt::Dynamic> waveDefaults = {_, d(0.1), d(0.1), d(0.1)};
    // Lookups by name stay in Lua's own global table: each row is bound once
    // per state as a closure, so a call never searches this list.
    static const std::vector<Callback> rows = {
        {"addLuaScript", {T, A}, {_, no}, Result::None, &addLuaScript},
        {"removeLuaScript", {T, A}, {_, no}, Result::None, &removeLuaScript},
        {"loadSong", {T, A}, {_, d(-1)}, Result::None, &loadSong},
        {"clearUnusedMemory", {}, {}, Result::Flag, &clearUnusedMemory},
        {"loadGraphic", {T, T}, {}, Result::None, &loadGraphic},
        // The host has a loadFrames helper of its own.
        {"loadFrames", {T, T, T}, {_, _, sparrow}, Result::None, &tamblolua::cb::loadFrames},
        {"getProperty", {T}, {}, Result::Any, &getProperty},
        {"setProperty", {T, A}, {}, Result::None, &setProperty},
        {"getPropertyFromGroup", {T, I, A}, {}, Result::Any, &getPropertyFromGroup},
        {"setPropertyFromGroup", {T, I, A, A}, {}, Result::None, &setPropertyFromGroup},
        {"removeFromGroup", {T, I, A}, {_, _, no}, Result::None, &removeFromGroup},
        {"getPropertyFromClass", {T, T}, {}, Result::Any, &getPropertyFromClass},
        {"setPropertyFromClass", {T, T, A}, {}, Result::None, &setPropertyFromClass},
        {"getObjectOrder", {T}, {}, Result::Integer, &getObjectOrder},
        {"setObjectOrder", {T, I}, {}, Result::None, &setObjectOrder},
        {"doTweenX", tween, {}, Result::None, &doTweenX},
        {"doTweenY", tween, {}, Result::None, &doTweenY},
        {"doTweenAngle", tween, {}, Result::None, &doTweenAngle},
        {"doTweenAlpha", tween, {}, Result::None, &doTweenAlpha},
        {"doTweenZoom", tween, {}, Result::None, &doTweenZoom},
        {"doTweenColor", {T, T, T, N, T}, {}, Result::None, &doTweenColor},
        {"noteTweenX", noteTween, {}, Result::None, &noteTweenX},
        {"noteTweenY", noteTween, {}, Result::None, &noteTweenY},
        // Replaced by the second row of this name below.
        {"noteTweenAngle", noteTween, {}, Result::None, &noteTweenAngle},
        {"noteTweenDirection", noteTween, {}, Result::None, &noteTweenDirection},
        {"mouseClicked", {T}, {}, Result::Flag, &mouseClicked},
        {"mousePressed", {T}, {}, Result::Flag, &mousePressed},
        {"mouseReleased", {T}, {}, Result::Flag, &mouseReleased},
        {"noteTweenAngle", noteTween, {}, Result::None, &noteTweenAngle},
        {"noteTweenAlpha", noteTween, {}, Result::None, &noteTweenAlpha},
        {"cancelTween", {T}, {}, Result::None, &tamblolua::cb::cancelTween},
        {"runTimer", {T, A, A}, {_, d(1), d(1)}, Result::None, &runTimer},
        {"cancelTimer", {T}, {}, Result::None, &tamblolua::cb::cancelTimer},
        {"addScore", {I}, {}, Result::None, &addScore},
        {"addMisses", {I}, {}, Result::None, &addMisses},
        {"addHits", {I}, {}, Result::None, &addHits},
        {"setScore", {I}, {}, Result::None, &setScore},
        {"setMisses", {I}, {}, Result::None, &setMisses},
        {"setHits", {I}, {}, Result::None, &setHits},
        {"setHealth", {N}, {}, Result::None, &setHealth},
        {"addHealth", {N}, {}, Result::None, &addHealth},
        {"getHealth", {}, {}, Result::Number, &getHealth},
        {"getColorFromHex", {T}, {}, Result::Integer, &getColorFromHex},
        {"keyJustPressed", {T}, {}, Result::Flag, &keyJustPressed},
        {"keyPressed", {T}, {}, Result::Flag, &keyPressed},
        {"keyReleased", {T}, {}, Result::Flag, &keyReleased},
        {"addCharacterToList", {T, T}, {}, Result::None, &addCharacterToList},
        {"precacheImage", {T}, {}, Result::None, &precacheImage},
        {"precacheSound", {T}, {}, Result::None, &precacheSound},
        {"precacheMusic", {T}, {}, Result::None, &precacheMusic},
        {"triggerEvent", {T, A, A}, {}, Result::None, &triggerEvent},
        {"startCountdown", {T}, {}, Result::None, &startCountdown},
        {"endSong", {}, {}, Result::None, &endSong},
        {"restartSong", {F}, {}, Result::None, &restartSong},
        {"exitSong", {F}, {}, Result::None, &exitSong},
        {"getSongPosition", {}, {}, Result::Number, &getSongPosition},
        {"getCharacterX", {T}, {}, Result::Number, &getCharacterX},
        {"setCharacterX", {T, N}, {}, Result::None, &setCharacterX},
        {"getCharacterY", {T}, {}, Result::Number, &getCharacterY},
        {"setCharacterY", {T, N}, {}, Result::None, &setCharacterY},
        {"cameraSetTarget", {T}, {}, Result::None, &cameraSetTarget},
        {"cameraShake", {T, N, N}, {}, Result::None, &cameraShake},
        {"cameraFlash", {T, T, N, F}, {}, Result::None, &cameraFlash},
        {"cameraFade", {T, T, N, F}, {}, Result::None, &cameraFade},
        {"setRatingPercent", {N}, {}, Result::None, &setRatingPercent},
        {"setRatingName", {T}, {}, Result::None, &setRatingName},
        {"setRatingFC", {T}, {}, Result::None, &setRatingFC},
        {"getMouseX", {T}, {}, Result::Number, &getMouseX},
        {"getMouseY", {T}, {}, Result::Number, &getMouseY},
        {"getMidpointX", {T}, {}, Result::Number, &getMidpointX},
        {"getMidpointY", {T}, {}, Result::Number, &getMidpointY},
        {"getGraphicMidpointX", {T}, {}, Result::Number, &getGraphicMidpointX},
        {"getGraphicMidpointY", {T}, {}, Result::Number, &getGraphicMidpointY},
        {"getScreenPositionX", {T}, {}, Result::Number, &getScreenPositionX},
        {"getScreenPositionY", {T}, {}, Result::Number, &getScreenPositionY},
        {"characterPlayAnim", {T, T, A}, {_, _, no}, Result::None, &characterPlayAnim},
        {"characterDance", {T}, {}, Result::None, &characterDance},
        {"makeLuaSprite", {T, T, N, N}, {}, Result::None, &makeLuaSprite},
        {"makeAnimatedLuaSprite", {T, T, N, N, T}, {_, _, _, _, sparrow}, Result::None, &makeAnimatedLuaSprite},
        {"makeGraphic", {T, I, I, T}, {}, Result::None, &makeGraphic},
        {"addAnimationByPrefix", {T, T, T, A, A}, {_, _, _, d(24), yes}, Result::None, &addAnimationByPrefix},
        {"addAnimationByIndices", {T, T, T, T, A}, {_, _, _, _, d(24)}, Result::None, &addAnimationByIndices},
        {"objectPlayAnimation", {T, T, A, A}, {_, _, no, d(0)}, Result::None, &objectPlayAnimation},
        {"setScrollFactor", {T, N, N}, {}, Result::None, &setScrollFactor},
        {"addLuaSprite", {T, A}, {_, no}, Result::None, &addLuaSprite},
        {"setGraphicSize", {T, I, A}, {_, _, d(0)}, Result::None, &setGraphicSize},
        {"scaleObject", {T, N, N}, {}, Result::None, &scaleObject},
        {"updateHitbox", {T}, {}, Result::None, &updateHitbox},
        {"updateHitboxFromGroup", {T, I}, {}, Result::None, &updateHitboxFromGroup},
        {"removeLuaSprite", {T, A}, {_, yes}, Result::None, &removeLuaSprite},
        {"setObjectCamera", {T, T}, {}, Result::Flag, &setObjectCamera},
        {"setBlendMode", {T, T}, {}, Result::Flag, &setBlendMode},
        {"screenCenter", {T, T}, {}, Result::None, &screenCenter},
        {"objectsOverlap", {T, T}, {}, Result::Flag, &objectsOverlap},
        {"getPixelColor", {T, I, I}, {}, Result::Integer, &getPixelColor},
        {"getRandomInt", {I, A, T}, {_, d(2147483647)}, Result::Integer, &getRandomInt},
        {"getRandomFloat", {N, A, T}, {_, d(1)}, Result::Number, &getRandomFloat},
        {"getRandomBool", {A}, {d(50)}, Result::Flag, &getRandomBool},
        {"startDialogue", {T, T}, {}, Result::None, &startDialogue},
        {"startVideo", {T}, {}, Result::None, &startVideo},
        {"playMusic", {T, A, A}, {_, d(1), no}, Result::None, &playMusic},
        {"playSound", {T, A, T}, {_, d(1)}, Result::None, &playSound},
        {"stopSound", {T}, {}, Result::None, &stopSound},
        {"pauseSound", {T}, {}, Result::None, &pauseSound},
        {"resumeSound", {T}, {}, Result::None, &resumeSound},
        {"soundFadeIn", {T, N, A, A}, {_, _, d(0), d(1)}, Result::None, &soundFadeIn},
        {"soundFadeOut", {T, N, A}, {_, _, d(0)}, Result::None, &soundFadeOut},
        {"soundFadeCancel", {T}, {}, Result::None, &soundFadeCancel},
        {"getSoundVolume", {T}, {}, Result::Number, &getSoundVolume},
        {"setSoundVolume", {T, N}, {}, Result::None, &setSoundVolume},
        {"getSoundTime", {T}, {}, Result::Number, &getSoundTime},
        {"setSoundTime", {T, N}, {}, Result::None, &setSoundTime},
        {"debugPrint", {A, A, A, A, A}, {}, Result::None, &debugPrint},
        {"close", {F}, {}, Result::None, &closeScript},
        {"changePresence", {T, T, T, A, A}, {}, Result::None, &changePresence},
        {"makeLuaText", {T, T, I, N, N}, {}, Result::None, &makeLuaText},
        {"setTextString", {T, T}, {}, Result::None, &setTextString},
        {"setTextSize", {T, I}, {}, Result::None, &setTextSize},
        {"setTextWidth", {T, N}, {}, Result::None, &setTextWidth},
        {"setTextBorder", {T, I, T}, {}, Result::None, &setTextBorder},
        {"setTextColor", {T, T}, {}, Result::None, &setTextColor},
        {"setTextFont", {T, T}, {}, Result::None, &setTextFont},
        {"setTextItalic", {T, F}, {}, Result::None, &setTextItalic},
        {"setTextAlignment", {T, T}, {}, Result::None, &setTextAlignment},
        {"getTextString", {T}, {}, Result::Text, &getTextString},
        {"getTextSize", {T}, {}, Result::Integer, &getTextSize},
        {"getTextFont", {T}, {}, Result::Text, &getTextFont},
        {"getTextWidth", {T}, {}, Result::Number, &getTextWidth},
        {"addLuaText", {T}, {}, Result::None, &addLuaText},
        {"removeLuaText", {T, A}, {_, yes}, Result::None, &removeLuaText},
        {"initSaveData", {T, T}, {_, d("velkinenginemods")}, Result::None, &initSaveData},
        {"flushSaveData", {T}, {}, Result::None, &flushSaveData},
        {"getDataFromSave", {T, T}, {}, Result::Any, &getDataFromSave},
        {"setDataFromSave", {T, T, A}, {}, Result::None, &setDataFromSave},
        {"getTextFromFile", {T, A}, {_, no}, Result::Text, &getTextFromFile},
        {"luaSpriteMakeGraphic", {T, I, I, T}, {}, Result::None, &luaSpriteMakeGraphic},
        {"luaSpriteAddAnimationByPrefix", {T, T, T, A, A}, {_, _, _, d(24), yes}, Result::None, &luaSpriteAddAnimationByPrefix},
        {"luaSpriteAddAnimationByIndices", {T, T, T, T, A}, {_, _, _, _, d(24)}, Result::None, &luaSpriteAddAnimationByIndices},
        {"luaSpritePlayAnimation", {T, T, A}, {_, _, no}, Result::None, &luaSpritePlayAnimation},
        {"setLuaSpriteCamera", {T, T}, {}, Result::Flag, &setLuaSpriteCamera},
        {"setLuaSpriteScrollFactor", {T, N, N}, {}, Result::None, &setLuaSpriteScrollFactor},
        {"scaleLuaSprite", {T, N, N}, {}, Result::None, &scaleLuaSprite},
        {"getPropertyLuaSprite", {T, T}, {}, Result::Any, &getPropertyLuaSprite},
        {"setPropertyLuaSprite", {T, T, A}, {}, Result::None, &setPropertyLuaSprite},
        {"musicFadeIn", {N, A, A}, {_, d(0), d(1)}, Result::None, &musicFadeIn},
        {"musicFadeOut", {N, A}, {_, d(0)}, Result::None, &musicFadeOut},
        // Screen effects, bound only while the shaders setting is on.
        {"addChromaticAbberationEffect", {T, A}, {_, d(0.005)}, Result::None, &addChromaticAbberationEffect, true},
        {"addScanlineEffect", {T, A}, {_, no}, Result::None, &addScanlineEffect, true},
        {"addGrainEffect", {T, N, N, A}, {_, _, _, no}, Result::None, &addGrainEffect, true},
        {"addTiltshiftEffect", {T, N, N}, {}, Result::None, &addTiltshiftEffect, true},
        {"addVCREffect", {T, A, A, A, A}, {_, d(0), yes, yes, yes}, Result::None, &addVCREffect, true},
        {"addGlitchEffect", wave, waveDefaults, Result::None, &addGlitchEffect, true},
        {"addPulseEffect", wave, waveDefaults, Result::None, &addPulseEffect, true},
        {"addDistortionEffect", wave, waveDefaults, Result::None, &addDistortionEffect, true},
        {"addInvertEffect", {T, A}, {_, no}, Result::None, &addInvertEffect, true},
        // One callback under both spellings.
        {"addGreyscaleEffect", {T}, {}, Result::None, &addGreyscaleEffect, true},
        {"addGrayscaleEffect", {T}, {}, Result::None, &addGreyscaleEffect, true},
        {"add3DEffect", {T, A, A, A, A}, {_, d(0), d(0), d(0), d(0)}, Result::None, &add3DEffect, true},
        {"addBloomEffect", {T, A, A}, {_, d(0.35), d(1)}, Result::None, &addBloomEffect, true},
        {"clearEffects", {T}, {}, Result::None, &clearEffects, true},
    };
    return rows;
}

// Binds a closure for each row in this host's state. The address of the row itself is stored, so
// the list passed in has to outlive the state; a temporary list would leave the closures pointing
// at freed rows. Rows are bound in list order, which is why the later of two rows with one name is
// the one scripts reach.
void TambloLua::bindCallbacks(const std::vector<Callback>& rows) {
    for (const Callback& row : rows) {
        // The setting is read at binding time, so switching it later does not add or remove names
        // in a state already bound. A skipped row leaves its name undefined, and this includes
        // clearEffects.
        if (row.shadersOnly && !ClientPrefs::shaders) continue;
        // Chosen by the body's address, not by the row's name. The generic entry is passed along
        // because the direct one hands over to it whatever it does not handle itself.
        const tamblolua::cb::LuaEntry direct = tamblolua::cb::directEntry(row.body, &dispatch);
        // Both kinds of entry are bound with the same host and row, so a direct entry that falls
        // back to dispatch leaves it the upvalues it reads.
        bind(row.name, direct ? direct : &dispatch, this, &row);
    }
}
