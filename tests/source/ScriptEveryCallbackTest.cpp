// Every callback a script can call, from one fixture on a running play
// screen with sound: first each with arguments that make it do its work
// (none may fail), then each with no arguments and with a table, a
// function, NaN and 1e300 in every position, where the only outcomes
// allowed are traces and Lua errors raised by the callback itself.
//
// A new callback gets one line in kSamples. The screen-effect rows are
// bound only with the shaders setting on, which the fixture turns on
// before any script starts.
#include "ScriptPlayFixture.h"

#include "source/ClientPrefs.h"
#include "source/TambloLua.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace scripteverycallbacktest {

namespace {

// One call to try. A name may appear on several lines, as addLuaSprite does, to cover different
// arguments.
struct Sample {
    const char* name;
    // The text is pasted into Lua source, so strings need their own quotes. An empty text means a
    // call with no arguments at all.
    const char* args; // Lua text of the argument list
};

// In calling order: later lines use the tags earlier lines made ('spr' a
// sprite, 'txt' a text, 'snd' a sound, 'sv' a save slot). The lines that
// leave or restart the song come last.
const Sample kSamples[] = {
    {"makeLuaSprite", "'spr', 'menuBG', 10, 20"},
    {"makeAnimatedLuaSprite", "'anim', 'NOTE_assets', 0, 0"},
    {"makeGraphic", "'spr', 40, 30, 'FF0000'"},
    {"loadGraphic", "'spr', 'menuDesat'"},
    {"loadFrames", "'anim', 'NOTE_assets'"},
    {"addAnimationByPrefix", "'anim', 'left', 'purple', 24, true"},
    {"addAnimationByIndices", "'anim', 'hold', 'purple hold piece', '0,0', 12"},
    {"objectPlayAnimation", "'anim', 'left', true"},
    {"addLuaSprite", "'spr', true"},
    {"addLuaSprite", "'anim'"},
    {"setScrollFactor", "'spr', 0.5, 0.5"},
    {"setGraphicSize", "'spr', 80, 60"},
    {"scaleObject", "'spr', 2, 2"},
    {"updateHitbox", "'spr'"},
    {"screenCenter", "'spr', 'x'"},
    {"setObjectCamera", "'spr', 'hud'"},
    {"setBlendMode", "'spr', 'add'"},
    {"getObjectOrder", "'spr'"},
    {"setObjectOrder", "'spr', 0"},
    {"objectsOverlap", "'spr', 'anim'"},
    {"getPixelColor", "'spr', 1, 1"},
    {"getMidpointX", "'spr'"},
    {"getMidpointY", "'spr'"},
    {"getGraphicMidpointX", "'spr'"},
    {"getGraphicMidpointY", "'spr'"},
    {"getScreenPositionX", "'spr'"},
    {"getScreenPositionY", "'spr'"},
    {"getProperty", "'spr.x'"},
    {"setProperty", "'spr.alpha', 0.5"},
    {"getPropertyFromGroup", "'playerStrums', 0, 'x'"},
    {"setPropertyFromGroup", "'playerStrums', 0, 'alpha', 0.8"},
    {"updateHitboxFromGroup", "'playerStrums', 0"},
    {"removeFromGroup", "'unspawnNotes', 0"},
    {"getPropertyFromClass", "'Conductor', 'songPosition'"},
    {"setPropertyFromClass", "'ClientPrefs', 'camZooms', true"},
    {"luaSpriteMakeGraphic", "'spr', 20, 20, '00FF00'"},
    {"luaSpriteAddAnimationByPrefix", "'anim', 'down', 'blue', 24, true"},
    {"luaSpriteAddAnimationByIndices", "'anim', 'again', 'purple', '0', 24"},
    {"luaSpritePlayAnimation", "'anim', 'down', true"},
    {"setLuaSpriteCamera", "'spr', 'other'"},
    {"setLuaSpriteScrollFactor", "'spr', 1, 1"},
    {"scaleLuaSprite", "'spr', 1, 1"},
    {"getPropertyLuaSprite", "'spr', 'alpha'"},
    {"setPropertyLuaSprite", "'spr', 'angle', 45"},
    {"makeLuaText", "'txt', 'hello', 200, 10, 10"},
    {"addLuaText", "'txt'"},
    {"setTextString", "'txt', 'goodbye'"},
    {"setTextSize", "'txt', 20"},
    {"setTextWidth", "'txt', 300"},
    {"setTextBorder", "'txt', 2, '000000'"},
    {"setTextColor", "'txt', 'FFFF00'"},
    {"setTextFont", "'txt', 'pixel.otf'"},
    {"setTextItalic", "'txt', true"},
    {"setTextAlignment", "'txt', 'left'"},
    {"getTextString", "'txt'"},
    {"getTextSize", "'txt'"},
    {"getTextFont", "'txt'"},
    {"getTextWidth", "'txt'"},
    {"doTweenX", "'tx', 'spr', 100, 1, 'quadOut'"},
    {"doTweenY", "'ty', 'spr', 100, 1, 'linear'"},
    {"doTweenAngle", "'ta', 'spr', 90, 1, 'sineInOut'"},
    {"doTweenAlpha", "'tal', 'txt', 0, 1, 'linear'"},
    {"doTweenZoom", "'tz', 'camGame', 1.2, 1, 'linear'"},
    {"doTweenColor", "'tc', 'spr', 'FF00FF', 1, 'linear'"},
    {"noteTweenX", "'nx', 4, 500, 1, 'linear'"},
    {"noteTweenY", "'ny', 4, 50, 1, 'linear'"},
    {"noteTweenAngle", "'na', 5, 90, 1, 'linear'"},
    {"noteTweenDirection", "'nd', 6, 45, 1, 'linear'"},
    {"noteTweenAlpha", "'nal', 7, 0.5, 1, 'linear'"},
    {"cancelTween", "'tx'"},
    {"runTimer", "'tm', 0.5, 2"},
    {"cancelTimer", "'tm'"},
    {"removeLuaText", "'txt', false"},
    {"removeLuaSprite", "'anim'"},
    {"keyJustPressed", "'left'"},
    {"keyPressed", "'space'"},
    {"keyReleased", "'accept'"},
    {"mouseClicked", "'left'"},
    {"mousePressed", "'right'"},
    {"mouseReleased", "'middle'"},
    {"getMouseX", "'hud'"},
    {"getMouseY", "'game'"},
    {"playMusic", "'tea-time', 0.5, true"},
    {"playSound", "'cancelMenu', 0.7, 'snd'"},
    {"pauseSound", "'snd'"},
    {"resumeSound", "'snd'"},
    {"soundFadeIn", "'snd', 0.5, 0, 1"},
    {"soundFadeCancel", "'snd'"},
    {"soundFadeOut", "'snd', 0.5, 0"},
    {"getSoundVolume", "'snd'"},
    {"setSoundVolume", "'snd', 0.4"},
    {"getSoundTime", "'snd'"},
    {"setSoundTime", "'snd', 100"},
    {"stopSound", "'snd'"},
    {"musicFadeIn", "0.5, 0, 1"},
    {"musicFadeOut", "0.5, 0"},
    {"precacheImage", "'menuBG'"},
    {"precacheSound", "'confirmMenu'"},
    {"precacheMusic", "'freakyMenu'"},
    {"clearUnusedMemory", ""},
    {"initSaveData", "'every_callback_save'"},
    {"setDataFromSave", "'every_callback_save', 'best', 12"},
    {"getDataFromSave", "'every_callback_save', 'best'"},
    {"flushSaveData", "'every_callback_save'"},
    {"getTextFromFile", "'data/introText.txt'"},
    {"addScore", "10"},
    {"addMisses", "1"},
    {"addHits", "2"},
    {"setScore", "100"},
    {"setMisses", "0"},
    {"setHits", "3"},
    {"setRatingPercent", "0.9"},
    {"setRatingName", "'Sick!'"},
    {"setRatingFC", "'FC'"},
    {"setHealth", "1.5"},
    {"addHealth", "-0.25"},
    {"getHealth", ""},
    {"getSongPosition", ""},
    {"getColorFromHex", "'FF0000'"},
    {"getRandomInt", "1, 10, '5'"},
    {"getRandomFloat", "0, 1, '0.5'"},
    {"getRandomBool", "50"},
    {"addCharacterToList", "'bf', 'boyfriend'"},
    {"triggerEvent", "'Hey!', 'BF', '0.6'"},
    {"getCharacterX", "'dad'"},
    {"setCharacterX", "'dad', 120"},
    {"getCharacterY", "'gf'"},
    {"setCharacterY", "'bf', 300"},
    {"characterPlayAnim", "'bf', 'singLEFT', true"},
    {"characterDance", "'dad'"},
    {"cameraSetTarget", "'dad'"},
    {"cameraShake", "'game', 0.01, 0.2"},
    {"cameraFlash", "'hud', 'FFFFFF', 0.3, true"},
    {"cameraFade", "'other', '000000', 0.3, false"},
    {"clearEffects", "'game'"},
    {"changePresence", "'Playing', 'a test', nil, true, 1000"},
    {"debugPrint", "'every', 'callback', 1, true, nil"},
    {"addLuaScript", "'scripts/every_added'"},
    {"addChromaticAbberationEffect", "'game', 0.01"},
    {"addScanlineEffect", "'hud', true"},
    {"addGrainEffect", "'game', 1.6, 1, false"},
    {"addTiltshiftEffect", "'hud', 1, 1"},
    {"addVCREffect", "'other', 0.5, true, true, true"},
    {"addGlitchEffect", "'game', 0.1, 0.1, 0.1"},
    {"addPulseEffect", "'game', 0.1, 0.1, 0.1"},
    {"addDistortionEffect", "'game', 0.1, 0.1, 0.1"},
    {"addInvertEffect", "'hud', false"},
    {"addGreyscaleEffect", "'hud'"},
    {"addGrayscaleEffect", "'other'"},
    {"add3DEffect", "'game', 0.1, 0.2, 0.3, 0.5"},
    {"addBloomEffect", "'hud', 0.35, 1"},
    {"removeLuaScript", "'scripts/every_added'"},
    {"startDialogue", "'every_callback_none'"},
    {"startVideo", "'every_callback_none'"},
    {"startCountdown", ""},
    {"restartSong", "false"},
    {"endSong", ""},
    {"loadSong", ""},
    {"exitSong", "true"},
    {"close", "true"},
};

// try returns an empty text on success and the error message otherwise. The global is looked up
// inside the protected function, so a missing callback also comes back as a message. tryCode
// pastes the code twice, once to count the arguments and once to store them. For 'nil, 0/0' it
// builds a table with n = 2, and unpacking up to n keeps the leading nil. callSample handles empty
// code itself, because pasting nothing after the comma would not parse.
constexpr const char* kRunner = R"(
    luaDebugMode = true
    function try(name, args)
        local ok, message = pcall(function() return _G[name](unpack(args, 1, args.n)) end)
        if ok then return '' end
        return tostring(message)
    end
    -- Arguments by code, so nil can sit before other values.
    function tryCode(name, code)
        local args = assert(loadstring('return {n = select("#", ' .. code .. '), ' .. code .. '}'))()
        return try(name, args)
    end
    function callSample(name, code)
        if code == '' then return try(name, {n = 0}) end
        return tryCode(name, code)
    end
)";

// Drives each callback through a small Lua runner instead of calling the C++ functions directly,
// so argument conversion and error raising are part of what is tested.
class ScriptEveryCallback : public playtest::AudibleScriptPlayTest {
protected:
    // The base set-up comes first because it prepares the play screen. The runner is not started
    // here but on the first call of run(), by which time the setting is on.
    void SetUp() override {
        AudibleScriptPlayTest::SetUp();
        // Scripts started from here on bind the rows that follow the setting.
        ClientPrefs::shaders = true;
        // The addLuaScript and removeLuaScript samples name this script, so it has to exist before
        // the table is run.
        write("mods/scripts/every_added.lua", "added = true");
    }

    // Runs `name` with the arguments of the Lua text `code` in the runner
    // script (a new one after a close took it); the error text, or "".
    std::string run(const std::string& name, const std::string& code) {
        // The reference alone is not enough to test: after a close the object is still held here
        // while its Lua state is gone. The counter gives each replacement its own name, first
        // runner1, then runner2. A new runner has none of the Lua globals of the old one.
        if (!runner || !runner->lua) runner = start("runner" + std::to_string(++runners_), kRunner);
        // Name and code travel as two plain strings, and the code becomes values only inside Lua.
        // That is how tables, functions and NaN can be written as text in C++.
        auto args = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(name), rt::Dynamic(code)});
        // callSample always returns a string, so an empty result here means that the callback
        // finished without raising an error.
        return runner->call("callSample", args).toString();
    }

    // Empty until the first call of run() and shared by all later calls in the same test.
    rt::Ref<TambloLua> runner;

private:
    // Raised before use, so the first runner gets number 1. It only ever grows within a test.
    int runners_ = 0;
};

// Makes a newly bound callback fail here until it has a line in the table. The check goes one way:
// a sample whose name is not bound passes this test, but it fails in the next one, where calling a
// nil global raises an error.
TEST_F(ScriptEveryCallback, EveryBoundCallbackHasASampleLine) {
    // A set, because several lines may share one name and a single line is enough to cover a
    // callback.
    std::set<std::string> sampled;
    for (const Sample& sample : kSamples) sampled.insert(sample.name);
    for (const TambloLua::Callback& row : TambloLua::callbacks()) {
        EXPECT_TRUE(sampled.count(row.name)) << row.name << " has no sample line";
    }
}

// The calls share one play screen and run in table order, since a line may depend on what earlier
// ones made. Moving setTextString above makeLuaText, for example, would take away the text it
// works on.
TEST_F(ScriptEveryCallback, EachDoesItsWorkWithoutAnError) {
    for (const Sample& sample : kSamples) {
        const std::string error = run(sample.name, sample.args);
        // An expectation, not an assertion, so one failing callback does not hide the results of
        // those after it. The message shows the call as a script would write it.
        EXPECT_EQ(error, "") << sample.name << "(" << sample.args << ")";
    }
    // The song left for free play: nothing breaks on the way.
    frames(60);
}

// Nothing here needs to succeed. The test separates an error the callback reports about its own
// arguments from one that comes out of Lua in another form, and a crash would end the test
// program.
TEST_F(ScriptEveryCallback, OddArgumentsGiveTracesOrTheCallbacksOwnErrors) {
    // Held: a started count-in would play the song out under the test.
    exec("function onStartCountdown() return Function_Stop end");
    // Lua source texts: a nested table, a function, NaN written as 0/0, and a number far beyond
    // the range of any integer type.
    const char* const kOdd[] = {"{1, {x = 2}}", "function() end", "0/0", "1e300"};
    // Goes through the bound rows, not through kSamples, so a new callback is tried with odd
    // arguments even before it has a sample line.
    for (const TambloLua::Callback& row : TambloLua::callbacks()) {
        // The number of entries in kinds sets how many positions to try. A callback with none is
        // still given one argument, so surplus input is covered as well.
        const size_t positions = std::max<size_t>(row.kinds.size(), 1);
        // Starts with the empty text, the call without arguments. With three positions, each of
        // the four odd values adds three single calls and one full call, giving 1 + 4 x 4 = 17
        // calls.
        std::vector<std::string> calls = {""};
        for (const char* odd : kOdd) {
            // Collects the call that has the same odd value in every position, built alongside the
            // single-position calls.
            std::string all;
            for (size_t p = 0; p < positions; ++p) {
                std::string one;
                // Puts nil before the odd value and leaves out what follows it. For position index
                // 2 and 0/0 the text becomes 'nil, nil, 0/0', which shows whether the callback
                // copes with missing leading arguments too.
                for (size_t i = 0; i <= p; ++i) one += std::string(i ? ", " : "") + (i == p ? odd : "nil");
                calls.push_back(one);
                // The separator is skipped at the first position, so three positions give '0/0,
                // 0/0, 0/0' with no leading comma, which Lua would refuse to parse.
                all += std::string(p ? ", " : "") + odd;
            }
            calls.push_back(all);
        }
        for (const std::string& code : calls) {
            // Some of these calls can close the runner itself. run() then starts a new one for the
            // next call, so the loop needs no special case.
            const std::string error = run(row.name, code);
            if (error.empty()) continue;
            // An error passes only if it contains the callback's name followed by a colon and a
            // space. A bare Lua message, such as one about calling a nil value, lacks that prefix
            // and fails, and the message shows the exact call that caused it.
            EXPECT_NE(error.find(std::string(row.name) + ": "), std::string::npos)
                << row.name << "(" << code << "): " << error;
        }
    }
    // Odd values may have been stored without an error and be used only later, for instance by a
    // tween or timer, so the screen has to get through these frames as well.
    frames(60);
}

} // namespace

} // namespace scripteverycallbacktest
