// The callback table against real Lua scripts: the registrations in their
// order with their kinds and defaults, what the shaders setting binds, and
// the rows whose work is fixed with the table
// (score and rating, health, the song's start and end, the camera target,
// text files and the caches kept inside the game folders, effects,
// presence). Also the script text's house style on a running play screen.
#include "GameFolder.h"
#include "PlayFixture.h"
#include "ScriptReference.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/text/PxText.h"
#include "runtime/EntryGuard.h"
#include "runtime/Trace.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/ModchartText.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scriptcallbackstest {

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

// Checks the callback table from three sides: its rows as data, what a Lua state finds bound, and
// what calls change on the PlayState. ScriptCallbacksTest makes a bare PlayState inside its own
// GameFolder, writes each script to a file and lists the host on the screen; the PlayTest cases
// use a screen that PlayWorld has started. Many scripts define run(code), so a test can pass Lua
// source through call() and read the result. Trace lines gather in this shared list, which SetUp
// empties, so a test that needs to tell one call's trace from another's clears it in between.
std::vector<std::string> lines;
// The view is copied into a string of its own, since the text behind it need not outlive the call.
void captureTrace(std::string_view line) { lines.emplace_back(line); }
// Swallows message boxes, so that one raised during a test does not wait for somebody to close it.
void ignoreAlert(const std::string&, const std::string&) {}

// Matches part of a line, among everything traced since the list was last cleared.
bool traced(const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

rt::Ref<rt::Array> none() { return rt::make<rt::Array>(); }
rt::Ref<rt::Array> list(std::initializer_list<rt::Dynamic> items) { return rt::make<rt::Array>(items); }

// Every row in binding order, as the generated script reference lists them
// (the presence client binds its own "changePresence" again after them
// while the shaders setting is on).
const std::vector<std::string>& registrations() {
    // Read once and kept for the whole run, so the returned reference stays valid and the
    // reference document is not parsed again on each use.
    static const std::vector<std::string> names = scriptref::callbackNames();
    return names;
}

// The table's row of that name: the nth of them (from 0) for a name bound twice.
size_t rowOf(const std::string& name, int nth = 0) {
    const auto& rows = TambloLua::callbacks();
    // nth-- runs only on a row whose name matches, because && stops before it otherwise. With nth
    // = 1 the first match compares 1 with 0 and leaves 0, so the second match is returned.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name && nth-- == 0) return i;
    // Marks the test as failed but lets it go on; the 0 returned afterwards is only there to give
    // the caller an index.
    ADD_FAILURE() << "no row " << name;
    return 0;
}

class ScriptCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        rt::setTraceSink(&captureTrace);
        rt::setMessageBoxHandler(&ignoreAlert);
        // These tests never open the screen in a game, so the static instance is set by hand and
        // cleared again in TearDown.
        PlayState::instance = s;
    }
    void TearDown() override {
        rt::setTraceSink(nullptr);
        rt::setMessageBoxHandler(nullptr);
        PlayState::instance = nullptr;
        // The setting is static and would carry over into later tests, as would the presence
        // overwritten below.
        ClientPrefs::shaders = savedShaders_;
        DiscordClient::changePresence("", std::nullopt);
    }

    // Returns the path, so the call can stand directly in a constructor's argument. Missing parent
    // folders are created first, as an ofstream does not make them.
    std::string write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A script listed on the screen, so hook dispatches and pushed globals reach it.
    rt::Ref<TambloLua> start(const std::string& text, const std::string& name = "test") {
        // The name becomes the file name, so a test that starts a second script gives it another
        // name; the same one would overwrite the first file.
        auto host = rt::make<TambloLua>(write("mods/scripts/" + name + ".lua", text));
        s->luaArray->push(rt::Dynamic(host));
        return host;
    }

    // Declared before s, so the game folder exists while the PlayState is constructed and goes
    // away only after the fixture has released it.
    contenttest::GameFolder folder_{"script_callbacks"};
    rt::Ref<PlayState> s = rt::make<PlayState>();
    // Taken while the fixture is constructed, before a test body can change the setting.
    bool savedShaders_ = ClientPrefs::shaders;
};

TEST_F(ScriptCallbacksTest, TheTableHoldsEveryRegistrationInOrderWithItsKinds) {
    const auto& rows = TambloLua::callbacks();
    std::vector<std::string> names;
    for (const auto& row : rows) names.emplace_back(row.name);
    // Without this, an empty reference and an empty table would agree and the comparison below
    // would prove nothing.
    ASSERT_FALSE(registrations().empty()) << "docs/SCRIPTING.md lists no callbacks";
    EXPECT_EQ(names, registrations());

    // The screen effects follow the setting, every other row is bound always.
    const std::vector<scriptref::CallbackRow> listed = scriptref::callbacks();
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(listed.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i].name;
        // An effect row is clearEffects, or a name that starts with "add" and ends in "Effect"
        // with something in between: 3 + 6 = 9 characters, hence more than 9. addBloomEffect has
        // 14 and counts, addHits has 7 and does not. The length test also keeps name.size() - 6
        // from wrapping around on a very short name.
        const bool effect = name == "clearEffects" || (name.rfind("add", 0) == 0 && name.size() > 9 &&
                                                       name.compare(name.size() - 6, 6, "Effect") == 0);
        EXPECT_EQ(rows[i].shadersOnly, effect) << name;
        // The line above holds the table to the naming rule, this one holds the script reference
        // to the table.
        EXPECT_EQ(listed[i].shadersOnly, rows[i].shadersOnly) << name;
    }

    // A sample of rows: kinds, defaults and result.
    struct Case {
        size_t row;
        std::vector<Kind> kinds;
        std::vector<rt::Dynamic> defaults; // by position; null: none
        Result result;
    };
    // A null value that keeps later defaults in position: loadSong has none for its first argument
    // and -1 for its second.
    const rt::Dynamic _;
    const Case cases[] = {
        {rowOf("loadSong"), {Kind::Text, Kind::Any}, {_, rt::Dynamic(-1)}, Result::None},
        {rowOf("clearUnusedMemory"), {}, {}, Result::Flag},
        {rowOf("loadFrames"), {Kind::Text, Kind::Text, Kind::Text}, {_, _, rt::Dynamic("sparrow")}, Result::None},
        {rowOf("noteTweenAngle", 1), {Kind::Text, Kind::Integer, Kind::Any, Kind::Number, Kind::Text}, {},
         Result::None},
        {rowOf("runTimer"), {Kind::Text, Kind::Any, Kind::Any}, {_, rt::Dynamic(1), rt::Dynamic(1)}, Result::None},
        {rowOf("getHealth"), {}, {}, Result::Number},
        {rowOf("restartSong"), {Kind::Flag}, {}, Result::None},
        {rowOf("objectPlayAnimation"), {Kind::Text, Kind::Text, Kind::Any, Kind::Any},
         {_, _, rt::Dynamic(false), rt::Dynamic(0)}, Result::None},
        {rowOf("getRandomInt"), {Kind::Integer, Kind::Any, Kind::Text}, {_, rt::Dynamic(2147483647)},
         Result::Integer},
        {rowOf("getRandomBool"), {Kind::Any}, {rt::Dynamic(50)}, Result::Flag},
        {rowOf("changePresence"), {Kind::Text, Kind::Text, Kind::Text, Kind::Any, Kind::Any}, {}, Result::None},
        {rowOf("getTextString"), {Kind::Text}, {}, Result::Text},
        {rowOf("initSaveData"), {Kind::Text, Kind::Text}, {_, rt::Dynamic("velkinenginemods")}, Result::None},
        {rowOf("getTextFromFile"), {Kind::Text, Kind::Any}, {_, rt::Dynamic(false)}, Result::Text},
        {rowOf("addVCREffect"), {Kind::Text, Kind::Any, Kind::Any, Kind::Any, Kind::Any},
         {_, rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true)}, Result::None},
        {rowOf("addBloomEffect"), {Kind::Text, Kind::Any, Kind::Any}, {_, rt::Dynamic(0.35), rt::Dynamic(1)},
         Result::None},
    };
    for (const Case& c : cases) {
        const TambloLua::Callback& row = rows[c.row];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.kinds, c.kinds);
        EXPECT_EQ(row.result, c.result);
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            // Either list may be shorter than the kinds, and an entry past its end counts as null.
            // The noteTweenAngle case lists no defaults, so the table may not hold one for any of
            // its five arguments.
            const rt::Dynamic got = i < row.defaults.size() ? row.defaults[i] : rt::Dynamic();
            const rt::Dynamic want = i < c.defaults.size() ? c.defaults[i] : rt::Dynamic();
            EXPECT_EQ(got, want) << "argument " << i + 1;
        }
    }
    // The two spellings of the greyscale effect are one callback.
    EXPECT_EQ(rows[rowOf("addGreyscaleEffect")].body, rows[rowOf("addGrayscaleEffect")].body);
}

TEST_F(ScriptCallbacksTest, WhatABoundStateSeesFollowsTheShadersSetting) {
    // kinds() reports the type of each named global, so an unbound callback shows up as "nil".
    // onBloom() lets a failing call escape to the host, while bloomError() catches it with pcall
    // and returns the message, which is nil when the call succeeds.
    const char* script = R"(
        function kinds(names)
            local out = {}
            for i, name in ipairs(names) do out[i] = type(_G[name]) end
            return out
        end
        function onBloom() addBloomEffect('game'); return Function_Stop end
        function bloomError()
            local ok, message = pcall(function() addBloomEffect('game') end)
            return message
        end
    )";
    auto names = rt::make<rt::Array>();
    for (const std::string& name : registrations()) names->push(rt::Dynamic(name));
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "shaders on" : "shaders off");
        // Set before start(), so that the new host is built under this value; each pass makes a
        // host of its own for that reason.
        ClientPrefs::shaders = shaders;
        auto host = start(script, shaders ? "on" : "off");
        rt::Dynamic kinds = host->call("kinds", list({rt::Dynamic(names)}));
        ASSERT_TRUE(kinds.asArray());
        const auto& rows = TambloLua::callbacks();
        for (size_t i = 0; i < registrations().size(); ++i) {
            // The presence callback is bound by its own row either way.
            const bool bound = !rows[rowOf(registrations()[i])].shadersOnly || shaders ||
                               registrations()[i] == "changePresence";
            // ipairs counts from 1, but the table comes back as an array from 0, so entry i
            // belongs to registration i.
            EXPECT_EQ(kinds.asArray()->items[i], rt::Dynamic(bound ? "function" : "nil")) << registrations()[i];
        }
        // Calling an unbound effect fails the function, which counts as going on.
        EXPECT_EQ(host->call("onBloom", none()),
                  rt::Dynamic(shaders ? TambloLua::Function_Stop : TambloLua::Function_Continue));
        // With the setting off, both parts of Lua's message must be present. With it on there is
        // no error, so the search has to fail, which is why the result is compared with !shaders.
        const std::string message = host->call("bloomError", none()).toString();
        EXPECT_EQ(message.find("attempt to call") != std::string::npos && message.find("nil value") != std::string::npos,
                  !shaders)
            << message;
    }

    // The name bound twice is the later row's.
    auto host = start("", "angle");
    const void* bound = nullptr;
    // A bound callback is a C closure whose second upvalue is a pointer to its table row. The
    // function and the upvalue each take one stack slot, so two values are popped to leave the
    // stack as it was.
    auto job = [&](lua_State* L) {
        lua_getfield(L, LUA_GLOBALSINDEX, "noteTweenAngle");
        lua_getupvalue(L, -1, 2);
        bound = lua_touserdata(L, -1);
        lua_pop(L, 2);
    };
    // Runs the job on the host's Lua state; bound means nothing unless this succeeded.
    ASSERT_TRUE(host->enter(job));
    // Compared by address, which works because callbacks() hands out the table itself and not a
    // copy.
    EXPECT_EQ(bound, &TambloLua::callbacks()[rowOf("noteTweenAngle", 1)]);
}

TEST_F(ScriptCallbacksTest, ScoreMissesAndHitsRecalculateTheRatingTheRatingSettersDoNot) {
    // run() compiles the snippet with loadstring, and assert turns a syntax error into a script
    // error. recalcs keeps counting over all snippets, so the difference from before gives the
    // calls caused by this one alone.
    auto host = start(R"(
        recalcs = 0
        function onRecalculateRating() recalcs = recalcs + 1 end
        function run(code)
            local before = recalcs
            assert(loadstring(code))()
            return {score, misses, hits, recalcs - before}
        end
    )");
    struct Case {
        const char* code;
        int32_t score, misses, hits;
        int recalcs;
    };
    // The rows share one screen, so values carry over: 1000 + 350.9 is stored as 1350 with the
    // fraction dropped, misses go 4 + 2 = 6 and hits 7 - 3 = 4. Each call recalculates once, so
    // two calls in a row give 2.
    const Case cases[] = {
        {"setScore(1000)", 1000, 0, 0, 1},
        {"addScore(350.9)", 1350, 0, 0, 1},
        {"setMisses(4); addMisses(2)", 1350, 6, 0, 2},
        {"setHits(7); addHits(-3)", 1350, 6, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        rt::Dynamic got = host->call("run", list({rt::Dynamic(c.code)}));
        // Read in the same function: the recalculation pushed the new values.
        EXPECT_EQ(got.toString(), rt::Dynamic(list({rt::Dynamic(c.score), rt::Dynamic(c.misses), rt::Dynamic(c.hits),
                                                    rt::Dynamic(c.recalcs)}))
                                      .toString());
        // The screen's own fields are checked as well, so the script's globals and the screen must
        // agree.
        EXPECT_EQ(s->songScore, c.score);
        EXPECT_EQ(s->songMisses, c.misses);
        EXPECT_EQ(s->songHits, c.hits);
    }
    // Set as given, with no recalculation after them.
    rt::Dynamic got = host->call("run", list({rt::Dynamic("setRatingName('Great'); setRatingPercent(0.25); "
                                                          "setRatingFC('SDCB')")}));
    // The fourth value of the returned table, the count of recalculations, has index 3 here.
    EXPECT_EQ(got.asArray()->items[3], rt::Dynamic(0));
    EXPECT_EQ(s->ratingName, "Great");
    EXPECT_EQ(s->ratingPercent, 0.25);
    EXPECT_EQ(s->ratingFC, std::optional<std::string>("SDCB"));
}

TEST_F(ScriptCallbacksTest, HealthIsStoredUnclampedAndSongCallsReachTheScreen) {
    auto host = start(R"(
        function run(code) return assert(loadstring(code))() end
    )");
    host->call("run", list({rt::Dynamic("setHealth(5)")}));
    EXPECT_EQ(s->health, 5);
    // 5 - 7.5 = -2.5: neither the high value nor the negative one is pulled back into a range.
    EXPECT_EQ(host->call("run", list({rt::Dynamic("addHealth(-7.5); return getHealth()")})), rt::Dynamic(-2.5));

    // The song's end drops every note first (alive: at -2.5 it would die).
    s->health = 1;
    // The test only looks at whether the list is emptied, so its entry need not be a note.
    s->unspawnNotes->push(rt::Dynamic(1));
    host->call("run", list({rt::Dynamic("endSong()")}));
    EXPECT_TRUE(s->unspawnNotes->items.empty());
    EXPECT_TRUE(s->endingSong);

    // A restart pauses the screen; only the one without a transition skips
    // the next fade-in.
    PxTransitionableState::skipNextTransOut = false;
    // Turned on first, so that the check below sees the restart turn it off.
    s->persistentUpdate = true;
    host->call("run", list({rt::Dynamic("restartSong()")}));
    EXPECT_FALSE(s->persistentUpdate);
    EXPECT_TRUE(s->paused);
    EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
    host->call("run", list({rt::Dynamic("restartSong(true)")}));
    EXPECT_TRUE(PxTransitionableState::skipNextTransOut);
    // Static, so it is put back before it can affect a later screen.
    PxTransitionableState::skipNextTransOut = false;

    // Effects listed on a camera go; presence goes to the client.
    auto effect = rt::make<rt::Anon>();
    // An entry in a camera's effect list is an anonymous object with the effect's shader under
    // "shader".
    effect->set("shader", rt::Dynamic(rt::make<PxGraphicsShader>()));
    s->camHUDShaders->push(rt::Dynamic(effect));
    // clearEffects is bound only while the setting is on, so the setting is switched first and a
    // new host made; the earlier host was built under whatever value applied before.
    ClientPrefs::shaders = true;
    auto shaded = start("function run(code) return assert(loadstring(code))() end", "shaded");
    shaded->call("run", list({rt::Dynamic("clearEffects('HUD')")}));
    EXPECT_EQ(s->camHUDShaders->length(), 0);
    shaded->call("run", list({rt::Dynamic("changePresence('Playing', 'Tutorial', nil, true, 5000)")}));
    // Has to stop the test when there is no presence, since the lines below dereference it.
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Playing");
    EXPECT_EQ(DiscordClient::currentPresence()->state, std::optional<std::string>("Tutorial"));
    // The nil passed as third argument arrives as an absent key, not as an empty string.
    EXPECT_EQ(DiscordClient::currentPresence()->smallImageKey, std::nullopt);
    EXPECT_NE(DiscordClient::currentPresence()->startTimestamp, 0);
    // The last argument is divided by a thousand on the way: 5000 puts the end 5 after the start.
    EXPECT_EQ(DiscordClient::currentPresence()->endTimestamp - DiscordClient::currentPresence()->startTimestamp, 5);
    EXPECT_EQ(shaded->call("run", list({rt::Dynamic("return clearUnusedMemory()")})), rt::Dynamic(true));
}

TEST_F(ScriptCallbacksTest, TextFilesAndCachesStayInsideTheGameFolders) {
    // The same relative name in both folders with different text, so the result shows which one
    // was read. The third file really exists outside the game folder, so getting nothing for it
    // means the path was refused and not merely missing.
    write("mods/data/notes.txt", "from the mod");
    write("assets/data/notes.txt", "from the game");
    write("../outside.txt", "private");
    auto host = start("function read(...) return getTextFromFile(...) end");
    struct Case {
        rt::Dynamic path, ignoreMods, expected;
    };
    // The climbing paths are chosen to reach that outer file: mods/../../outside.txt and
    // assets/data/../../../outside.txt both lead to ../outside.txt. A null ignoreMods looks in the
    // mod's folder first, and a null expected value means no text came back.
    const Case cases[] = {
        {rt::Dynamic("data/notes.txt"), rt::Dynamic(), rt::Dynamic("from the mod")},
        {rt::Dynamic("data/notes.txt"), rt::Dynamic(true), rt::Dynamic("from the game")},
        {rt::Dynamic("data/missing.txt"), rt::Dynamic(), rt::Dynamic()},
        {rt::Dynamic("../../outside.txt"), rt::Dynamic(), rt::Dynamic()},
        {rt::Dynamic("data/../../../outside.txt"), rt::Dynamic(true), rt::Dynamic()},
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toString());
        EXPECT_EQ(host->call("read", list({c.path, c.ignoreMods})), c.expected);
    }
    // The trace quotes the path as the script gave it, not a resolved one.
    EXPECT_TRUE(traced("getTextFromFile: refused \"../../outside.txt\""));

    auto cache = start("function run(code) return assert(loadstring(code))() end", "cache");
    for (const char* call : {"precacheImage", "precacheSound", "precacheMusic"}) {
        // Cleared for each callback, so a match can only come from the call just made.
        lines.clear();
        cache->call("run", list({rt::Dynamic(std::string(call) + "('../../../outside')")}));
        EXPECT_TRUE(traced(std::string(call) + ": refused")) << call;
    }
}

// --- on a running play screen ---------------------------------------------------------------

using playtest::PlayTest;
using playtest::PlayWorld;

// Gives a running screen a script whose run(code) executes any Lua text. Unlike start(), it
// deletes the file once the host is made; run() stays callable, and no script is left in
// mods/scripts for other tests.
rt::Ref<TambloLua> runner(PlayState& s, const std::string& path) {
    std::filesystem::create_directories("mods/scripts");
    std::ofstream(path, std::ios::binary) << "function run(code) return assert(loadstring(code))() end";
    auto host = rt::make<TambloLua>(path);
    std::filesystem::remove(path);
    s.luaArray->push(rt::Dynamic(host));
    return host;
}

TEST_F(PlayTest, CameraSetTargetAimsAtTheOpponentOnlyForTheExactTextDad) {
    // The chart is put in place before play(), which starts the screen.
    PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
    rt::Ref<PlayState> s = world.play();
    auto host = runner(*s, "mods/scripts/camera_target_test.lua");
    struct Case {
        const char* code;
        bool opponent;
    };
    // All rows run on one screen, so each starts from the target the last one left. 'dad' comes
    // twice to show the target moving away and back; a missing argument and 'gf' both end at the
    // boyfriend.
    const Case cases[] = {
        {"cameraSetTarget('dad')", true},
        {"cameraSetTarget('DAD')", false},
        {"cameraSetTarget('dad')", true},
        {"cameraSetTarget()", false},
        {"cameraSetTarget('gf')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host->call("run", list({rt::Dynamic(c.code)}));
        // The cast gives both branches of the conditional one common pointer type.
        Character* expected = c.opponent ? static_cast<Character*>(s->dad.get()) : s->boyfriend.get();
        EXPECT_EQ(s->focusedCharacter.get(), expected);
    }
}

TEST_F(PlayTest, ScriptTextsWearTheHouseStyleOnTheHudCamera) {
    PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
    rt::Ref<PlayState> s = world.play();

    auto text = rt::make<ModchartText>(20, 30, "Hi", 0);
    // Constructing the text does not count as adding it to the screen.
    EXPECT_FALSE(text->wasAdded);
    EXPECT_EQ(text->x, 20);
    EXPECT_EQ(text->y, 30);
    EXPECT_EQ(text->get_size(), 16);
    // The mask drops the alpha byte, so only the white itself is compared.
    EXPECT_EQ(text->color & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(text->get_alignment(), "center");
    EXPECT_EQ(text->borderStyle, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(text->borderColor, 0xFF000000u);
    EXPECT_EQ(text->borderSize, 2);
    // A scroll factor of 0 keeps the text in place when its camera scrolls.
    EXPECT_EQ(text->scrollFactor->x(), 0);
    EXPECT_EQ(text->scrollFactor->y(), 0);
    rt::Ref<PxCameraList> cameras = text->get_cameras();
    ASSERT_TRUE(cameras);
    // Checked before at(0) is read; the HUD camera must be the only one, or the text would be
    // drawn on others too.
    ASSERT_EQ(cameras->length(), 1);
    EXPECT_EQ(cameras->at(0), s->camHUD.get());
    // Kept as a copy, to compare with the font chosen once a mod brings its own.
    const std::string gameFont = text->get_font();

    // Width 0 fits the text; a width wraps inside it.
    const std::string words = "a line of words far too long for the field";
    auto fitted = rt::make<ModchartText>(0, 0, words, 0);
    auto wrapped = rt::make<ModchartText>(0, 0, words, 120);
    // Shows that the words need more than 120 pixels on one line, so the field of that width below
    // has to wrap them.
    EXPECT_GT(fitted->get_width(), 120);
    EXPECT_LT(text->get_width(), fitted->get_width());
    EXPECT_NEAR(wrapped->get_width(), 120, 4);
    // More than twice the height of the fitted text, so the words must have been broken over
    // several lines.
    EXPECT_GT(wrapped->get_height(), fitted->get_height() * 2);
    EXPECT_EQ(wrapped->get_alignment(), "center");

    // A mod's own font replaces the game's.
    std::filesystem::create_directories("mods/fonts");
    // A different font saved under the name the text looks for, so the reported path shows which
    // folder won.
    std::filesystem::copy_file("assets/fonts/pixelnes.ttf", "mods/fonts/vcr.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    auto modded = rt::make<ModchartText>(0, 0, "Hi", 0);
    // Deleted as soon as the text is made, so that later texts get the game's font again. The text
    // still reports the path it was loaded from.
    std::filesystem::remove("mods/fonts/vcr.ttf");
    EXPECT_NE(modded->get_font(), gameFont);
    EXPECT_EQ(modded->get_font(), "mods/fonts/vcr.ttf");
}

} // namespace

} // namespace scriptcallbackstest
