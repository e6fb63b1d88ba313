// The script host over real Lua files in a temporary game folder: failed
// loads, the globals and when they appear, values crossing both ways, the
// stack and errors, the sandbox, the callback table's binding, and the
// host's helpers.
#include "GameFolder.h"

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "runtime/EntryGuard.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/CoolUtil.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/TambloLua.h"
#include "source/TambloLua/LuaValues.h"
#include "source/WeekData.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <set>
#include <vector>

namespace tambloluatest {

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

// The handlers are plain functions with no object of their own, so what they catch goes into these
// globals. SetUp empties them for each test.
std::vector<std::pair<std::string, std::string>> alerts;
std::vector<std::string> traces;

void captureAlert(const std::string& caption, const std::string& text) { alerts.emplace_back(caption, text); }
// The view is copied into a string, because the text behind it need not outlive the call.
void captureTrace(std::string_view line) { traces.emplace_back(line); }

// Looks for the part in any line caught since traces was last cleared, so an earlier line of the
// same test can match too.
bool traced(const std::string& part) {
    for (const std::string& line : traces)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

rt::Ref<rt::Array> list(std::initializer_list<rt::Dynamic> items) { return rt::make<rt::Array>(items); }

// The fixture catches alerts and traces, writes scripts as real files and makes hosts from them.
// The game's statics that the tests change are copied when the fixture object is made and put back
// in TearDown, so a test may set them freely.
class TambloLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        alerts.clear();
        traces.clear();
        rt::setMessageBoxHandler(&captureAlert);
        rt::setTraceSink(&captureTrace);
    }
    void TearDown() override {
        rt::setMessageBoxHandler(nullptr);
        rt::setTraceSink(nullptr);
        PlayState::SONG = savedSong_;
        // The tests point this at a PlayState held by a local reference, which is gone once the
        // test body ends. Left alone, the pointer would dangle into the next test.
        PlayState::instance = nullptr;
        PlayState::storyDifficulty = savedDifficulty_;
        PlayState::storyWeek = savedWeek_;
        WeekData::weeksList = savedWeeks_;
        ClientPrefs::shaders = savedShaders_;
    }

    std::string write(const std::string& path, const std::string& text) {
        // The stream does not create folders, so they have to be there first. The stream itself is
        // a temporary that closes at the end of its statement, which means the text is complete on
        // disk before a host reads it. Binary mode keeps line ends and byte code as they are.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Making the host already loads and runs the script, so whatever the script reads from the
    // game must be set up before this call.
    rt::Ref<TambloLua> host(const std::string& text, const std::string& path = "mods/scripts/test.lua") {
        return rt::make<TambloLua>(write(path, text));
    }

    contenttest::GameFolder folder_{"tamblo_lua"};
    // These initializers run when the fixture object is made, before SetUp and the test body, and
    // so hold the values from before the test.
    rt::Ref<Song> savedSong_ = PlayState::SONG;
    int32_t savedDifficulty_ = PlayState::storyDifficulty;
    int32_t savedWeek_ = PlayState::storyWeek;
    std::vector<std::string> savedWeeks_ = WeekData::weeksList;
    bool savedShaders_ = ClientPrefs::shaders;
};

TEST_F(TambloLuaTest, AFailedLoadAlertsOnceAndLeavesAHostThatDoesNothing) {
    struct Case {
        const char* what;
        const char* text; // nullptr: no file at all
        const char* shown;
    };
    // The third column is a piece of the alert text. A message keeps its file and line, while an
    // error value that is no text is shown by its type. The script that raises a table has already
    // defined onCreate, yet the hook must not be callable afterwards.
    const Case cases[] = {
        {"not Lua", "this is not lua\n", "test.lua:1:"},
        {"raises at the top", "local x = 1\nerror('boom')\n", "test.lua:2: boom"},
        {"raises a table", "function onCreate() end\nerror({})\n", "table"},
        {"raises nothing", "error()\n", "nil"},
        {"missing", nullptr, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        traces.clear();
        rt::Ref<TambloLua> h = c.text ? host(c.text) : rt::make<TambloLua>("mods/scripts/missing.lua");
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].first, "Error on .LUA script!");
        EXPECT_NE(alerts[0].second.find(c.shown), std::string::npos) << alerts[0].second;
        EXPECT_TRUE(traced("Error on .LUA script! " + alerts[0].second));
        EXPECT_EQ(h->lua, nullptr);
        EXPECT_EQ(h->scriptName, "");
        // A dead host answers each hook with Function_Continue, so the game goes on as if there
        // were no script.
        EXPECT_EQ(h->call("onCreate", list({})), rt::Dynamic(TambloLua::Function_Continue));
        h->set("score", rt::Dynamic(1));
        // Stopping twice, and stopping a host that never ran, must both be accepted.
        h->stop();
        h->stop();
        EXPECT_FALSE(h->getBool("luaDebugMode"));
        // Still the one alert from loading: none of the calls on the dead host adds another.
        EXPECT_EQ(alerts.size(), 1u);
    }

    // A host made with no path has nothing to run and says nothing.
    alerts.clear();
    TambloLua none;
    EXPECT_EQ(none.lua, nullptr);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(TambloLuaTest, GlobalsArriveInOrderFromOnCreateOn) {
    auto song = rt::make<Song>("Test Song", rt::make<rt::Array>(), 150.0);
    // Without this character gfName has no value, which the script sees as nil.
    song->player3.reset();
    PlayState::SONG = song;
    // An index three past the end of the difficulty list has no name, so difficultyName is nil,
    // while the number itself must still arrive unchanged.
    PlayState::storyDifficulty = static_cast<int32_t>(CoolUtil::difficulties.size()) + 3;
    WeekData::weeksList = {"tutorial", "week1"};
    PlayState::storyWeek = 1;
    auto play = rt::make<PlayState>();
    play->healthGain = 2.5;
    // This is a plain pointer, so play has to stay alive as long as the script is called.
    PlayState::instance = play.get();

    // atTop is taken while the file runs and created inside onCreate, so the two show which names
    // exist at each moment. The metatable comes last and notes every global written from then on,
    // in order. Lua calls __newindex only for a key that is absent, so each name is noted at its
    // first write; rawset then stores the value, without which the global would never exist.
    auto h = host(R"(
        atTop = {stop = type(Function_Stop), os = type(os), require = type(require), song = type(getSongPosition)}
        function onCreate()
            created = {os = os, require = require, noGf = gfName == nil, noDifficulty = difficultyName == nil,
                       difficulty = difficulty, version = version, strum = defaultOpponentStrumY3, week = week,
                       gain = healthGainMult, bf = boyfriendName, song = type(getSongPosition), build = buildTarget,
                       strumsZero = true}
            for i = 0, 3 do
                for _, n in ipairs({"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX",
                                    "defaultOpponentStrumY"}) do
                    if _G[n .. i] ~= 0 then created.strumsZero = false end
                end
            end
        end
        function report(name) return _G[name] end
        order = {}
        os, require = nil, nil -- so that setting them again is seen below
        setmetatable(_G, {__newindex = function(t, k, v) order[#order + 1] = k; rawset(t, k, v) end})
    )");
    ASSERT_NE(h->lua, nullptr);
    EXPECT_EQ(h->scriptName, "mods/scripts/test.lua");
    EXPECT_TRUE(traced("Lua file loaded succesfully:mods/scripts/test.lua"));
    EXPECT_TRUE(h->accessedProps && h->accessedProps->size() == 0);

    // The order is part of the check. gfName and difficultyName belong here although they are nil,
    // because __newindex is called for the write whatever its value. os and require show up only
    // because the script set them to nil beforehand.
    std::vector<std::string> expected = {
        "Function_Stop", "Function_Continue", "luaDebugMode", "luaDeprecatedWarnings", "inChartEditor", "curBpm",
        "bpm", "scrollSpeed", "crochet", "stepCrochet", "songLength", "songName", "startedCountdown", "isStoryMode",
        "difficulty", "difficultyName", "weekRaw", "week", "seenCutscene", "require", "os", "cameraX", "cameraY",
        "screenWidth", "screenHeight", "curBeat", "curStep", "score", "misses", "hits", "rating", "ratingName",
        "ratingFC", "version", "inGameOver", "mustHitSection", "altAnim", "gfSection", "healthGainMult",
        "healthLossMult", "instakillOnMiss", "botPlay", "practice"};
    for (int i = 0; i < 4; ++i)
        for (const char* s : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX",
                              "defaultOpponentStrumY"})
            expected.push_back(s + std::to_string(i));
    for (const char* s : {"defaultBoyfriendX", "defaultBoyfriendY", "defaultOpponentX", "defaultOpponentY",
                          "defaultGirlfriendX", "defaultGirlfriendY", "boyfriendName", "dadName", "gfName",
                          "downscroll", "middlescroll", "framerate", "ghostTapping", "hideHud", "timeBarType",
                          "scoreZoom", "cameraZoomOnBeat", "flashingLights", "noteOffset", "healthBarAlpha",
                          "noResetButton", "lowQuality", "buildTarget"})
        expected.push_back(s);
    // 43 names, then 4 lanes with 4 names each, then 23 more make 82.
    ASSERT_EQ(expected.size(), 82u);
    // The callbacks follow the globals; a name bound again (a later row
    // replacing an earlier one) is already there, and the effect rows wait
    // for the shaders setting.
    std::set<std::string> bound;
    // The shaders test comes before the insert, so a row that is left out does not claim its name
    // for a later row.
    for (const TambloLua::Callback& row : TambloLua::callbacks())
        if ((!row.shadersOnly || ClientPrefs::shaders) && bound.insert(row.name).second) expected.push_back(row.name);
    expected.push_back("created");         // and onCreate runs last

    rt::Dynamic order = h->call("report", list({rt::Dynamic("order")}));
    ASSERT_TRUE(order.isArray());
    std::vector<std::string> names;
    for (const rt::Dynamic& n : order.asArray()->items) names.push_back(n.toString());
    EXPECT_EQ(names, expected);

    rt::Dynamic top = h->call("report", list({rt::Dynamic("atTop")}));
    // While the file itself runs, the host's globals and callbacks are not there yet, but os and
    // require still are.
    EXPECT_EQ(top.field("stop"), rt::Dynamic("nil"));
    EXPECT_EQ(top.field("os"), rt::Dynamic("table"));
    EXPECT_EQ(top.field("require"), rt::Dynamic("function"));
    EXPECT_EQ(top.field("song"), rt::Dynamic("nil"));

    rt::Dynamic created = h->call("report", list({rt::Dynamic("created")}));
    // By the time onCreate runs, both names have been overwritten with false. A script that needs
    // these libraries in its hooks has to keep them in a variable of its own at the top.
    EXPECT_EQ(created.field("os"), rt::Dynamic(false));
    EXPECT_EQ(created.field("require"), rt::Dynamic(false));
    EXPECT_EQ(created.field("noGf"), rt::Dynamic(true));
    EXPECT_EQ(created.field("noDifficulty"), rt::Dynamic(true));
    EXPECT_EQ(created.field("difficulty"), rt::Dynamic(PlayState::storyDifficulty));
    EXPECT_EQ(created.field("version"), rt::Dynamic("0.5.2h"));
    EXPECT_EQ(created.field("strum"), rt::Dynamic(0));
    // The start positions of the receptors are all 0 at this point, though the names already
    // exist.
    EXPECT_EQ(created.field("strumsZero"), rt::Dynamic(true));
    // storyWeek 1 picks the second entry of the week list set above.
    EXPECT_EQ(created.field("week"), rt::Dynamic("week1"));
    EXPECT_EQ(created.field("gain"), rt::Dynamic(2.5));
    EXPECT_EQ(created.field("bf"), rt::Dynamic("bf"));
    EXPECT_EQ(created.field("song"), rt::Dynamic("function"));
    EXPECT_EQ(created.field("build"), rt::Dynamic("windows"));
}

// echo has no object to write to, so the argument goes into this global. It keeps the value as the
// callback received it, while the return value shows what comes out after the way back.
rt::Dynamic seen;
rt::Dynamic echo(TambloLua&, rt::Args args) {
    seen = args[0];
    return args[0];
}

// Each row is a name, the kinds of its arguments, their defaults, the kind of its result and the
// function. The first rows differ only in the kind of the argument; withDefault adds a default of
// 24, and flagResult converts the result instead of the argument.
const std::vector<TambloLua::Callback> probes = {
    {"asText", {Kind::Text}, {}, Result::Any, &echo},       {"asInteger", {Kind::Integer}, {}, Result::Any, &echo},
    {"asNumber", {Kind::Number}, {}, Result::Any, &echo},   {"asFlag", {Kind::Flag}, {}, Result::Any, &echo},
    {"asAny", {Kind::Any}, {}, Result::Any, &echo},         {"withDefault", {Kind::Any}, {rt::Dynamic(24)}, Result::Any, &echo},
    {"flagResult", {Kind::Any}, {}, Result::Flag, &echo},
};

// probe runs src as Lua code, so a test can build any value inside the script, a function or a
// table holding itself included. bare passes no argument at all, which is a different case from
// passing nil. The names are looked up in _G at each call, so the rows may be bound after the
// script has loaded.
const char* const probeScript = R"(
    function probe(name, src) return _G[name](loadstring("return " .. src)()) end
    function bare(name) return _G[name]() end
    function check(name) return _G[name] end
)";

TEST_F(TambloLuaTest, ArgumentsAndResultsCrossInTheirKinds) {
    auto h = host(probeScript);
    h->bindCallbacks(probes);
    struct Case {
        const char* row;
        const char* lua;
        rt::Dynamic expected; // compared by text, so arrays compare by content
    };
    // Integers are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Flags fit the same cut: 2.0
    // is true, but 0.5 is false. nil becomes 0 or false for those kinds and stays null as text. A
    // hole in a list turns into null, and so does a function.
    const Case cases[] = {
        {"asAny", "{1, nil, 3}", rt::Dynamic("[1,null,3]")},
        {"asAny", "{}", rt::Dynamic("[]")},
        {"asInteger", "2.9", rt::Dynamic(2)},
        {"asInteger", "-2.9", rt::Dynamic(-2)},
        {"asInteger", "nil", rt::Dynamic(0)},
        {"asNumber", "nil", rt::Dynamic(0.0)},
        {"asNumber", "2.5", rt::Dynamic(2.5)},
        {"asFlag", "2.0", rt::Dynamic(true)},
        {"asFlag", "0.5", rt::Dynamic(false)},
        {"asFlag", "nil", rt::Dynamic(false)},
        {"asFlag", "true", rt::Dynamic(true)},
        {"asText", "3", rt::Dynamic("3")},
        {"asText", "2.5", rt::Dynamic("2.5")},
        {"asText", "false", rt::Dynamic("false")},
        {"asText", "nil", rt::Dynamic()},
        {"withDefault", "nil", rt::Dynamic(24)},
        {"withDefault", "5", rt::Dynamic(5)},
        {"flagResult", "3", rt::Dynamic(true)},
        {"asAny", "print", rt::Dynamic()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.lua);
        // If the callback never ran, this text would stay and fail the comparison.
        seen = rt::Dynamic("untouched");
        rt::Dynamic back = h->call("probe", list({rt::Dynamic(c.row), rt::Dynamic(c.lua)}));
        // Only the result is converted in flagResult: the callback still sees 3, while the
        // expected value is the true that comes back.
        if (std::string(c.row) != "flagResult") {
            EXPECT_EQ(seen.toString(), c.expected.toString());
        }
        // The text of a null and a string with the same letters would compare equal, so the kind
        // is checked as well.
        EXPECT_EQ(seen.kind() == rt::Kind::Null, c.expected.isNull() && std::string(c.row) != "flagResult");
        EXPECT_EQ(back.toString(), c.expected.toString());
    }
    // Nothing passed at all: each declared argument is none, then converted.
    h->call("bare", list({rt::Dynamic("asInteger")}));
    EXPECT_EQ(seen, rt::Dynamic(0));
    h->call("bare", list({rt::Dynamic("withDefault")}));
    EXPECT_EQ(seen, rt::Dynamic(24));

    // A function handed back from a hook counts as "go on".
    EXPECT_EQ(h->call("check", list({rt::Dynamic("print")})), rt::Dynamic(TambloLua::Function_Continue));

    // getBool reads the text "true" only.
    const std::pair<rt::Dynamic, bool> flags[] = {{rt::Dynamic(true), true},   {rt::Dynamic("true"), true},
                                                 {rt::Dynamic(1), false},     {rt::Dynamic("True"), false},
                                                 {rt::Dynamic(false), false}, {rt::Dynamic(), false}};
    // The number 1 is not enough here, unlike in a flag argument, and the case of the letters
    // counts.
    for (const auto& [value, expected] : flags) {
        h->set("someFlag", value);
        EXPECT_EQ(h->getBool("someFlag"), expected) << value.toString();
    }
}

TEST_F(TambloLuaTest, TablesThatCannotBeArraysOrNeverEndStayBounded) {
    auto h = host(probeScript);
    h->bindCallbacks(probes);
    // Returns what the callback received and not the result of the call. The value also stays in
    // seen, which a check below uses.
    auto probe = [&](const char* lua) {
        seen = rt::Dynamic();
        h->call("probe", list({rt::Dynamic("asAny"), rt::Dynamic(lua)}));
        return seen;
    };

    // Keys at or below 0, or far beyond the count, make an object.
    rt::Dynamic low = probe("{[0] = 'a', [1] = 'b'}");
    ASSERT_TRUE(low.isAnon());
    EXPECT_EQ(low.field("0"), rt::Dynamic("a"));
    EXPECT_EQ(low.field("1"), rt::Dynamic("b"));
    // As an array this single entry would need 2^30 places.
    rt::Dynamic huge = probe("{[2^30] = 1}");
    ASSERT_TRUE(huge.isAnon());
    EXPECT_EQ(huge.field("1073741824"), rt::Dynamic(1.0));
    // Three entries allow keys up to 2 x 3 + 16 = 22, and 40 is beyond that.
    EXPECT_TRUE(probe("{1, 2, [40] = 3}").isAnon());
    ASSERT_TRUE(probe("{[18] = 1}").isArray()); // within 2 x 1 + 16
    // 18 is the highest key allowed for one entry. The array gets its full length, with 17 places
    // before the value.
    EXPECT_EQ(seen.asArray()->length(), 18);
    rt::Dynamic mixed = probe("{x = 1, [1] = 2}");
    ASSERT_TRUE(mixed.isAnon());
    // The text key makes this an object, and the entry under the number 1 is dropped.
    EXPECT_EQ(mixed.asAnon()->keys(), std::vector<std::string>{"x"});

    // A table holding itself stops where it meets itself again.
    rt::Dynamic self = probe("(function() local t = {} t[1] = t t[2] = {t} return t end)()");
    ASSERT_TRUE(self.isArray());
    EXPECT_TRUE(self.at(0).isNull());
    EXPECT_TRUE(self.at(1).isArray());
    EXPECT_TRUE(self.at(1).at(0).isNull());
    EXPECT_TRUE(traced("holds itself"));

    // Deep nesting is cut at 64 levels; shared parts convert once, so a
    // table of 2^60 paths arrives at once.
    rt::Dynamic deep = probe("(function() local t = 1 for i = 1, 100 do t = {t} end return t end)()");
    int depth = 0;
    // Follows the first element down for as long as it is an array, which counts the levels left
    // of the 100.
    for (rt::Dynamic d = deep; d.isArray(); d = d.at(0)) ++depth;
    EXPECT_EQ(depth, 64);
    // The 61 levels stay below the cut at 64, so the depth limit cannot be what ends this.
    // Converting every path on its own would never finish, and the same object on both sides shows
    // that the shared table was converted once.
    rt::Dynamic shared = probe("(function() local t = {} for i = 1, 60 do t = {t, t} end return t end)()");
    ASSERT_TRUE(shared.isArray());
    EXPECT_EQ(shared.at(0).asObject(), shared.at(1).asObject());

    // The same guards on the way in.
    auto cyclic = rt::make<rt::Array>();
    cyclic->push(rt::Dynamic(cyclic));
    cyclic->push(rt::Dynamic(7));
    h->set("cyclic", rt::Dynamic(cyclic));
    // Clearing also breaks the reference to itself, which would keep the array alive for good. The
    // check after it still finds the 7, so the script has a copy of its own.
    cyclic->items.clear(); // the test's own cycle goes
    EXPECT_EQ(h->call("probe", list({rt::Dynamic("asAny"), rt::Dynamic("cyclic[1] == nil and cyclic[2] == 7")})),
              rt::Dynamic(true));
    rt::Dynamic nested(7);
    for (int i = 0; i < 100; ++i) nested = rt::Dynamic(list({nested}));
    h->set("nested", nested);
    // The script counts the tables down to the first value that is none. The count comes back as a
    // Lua number, hence 64.0.
    EXPECT_EQ(h->call("probe", list({rt::Dynamic("asAny"),
                                     rt::Dynamic("(function() local n, t = 0, nested while type(t) == 'table' do "
                                                 "n = n + 1 t = t[1] end return n end)()")})),
              rt::Dynamic(64.0));
    rt::Dynamic wide = rt::Dynamic(list({}));
    for (int i = 0; i < 60; ++i) wide = rt::Dynamic(list({wide, wide}));
    h->set("wide", wide);
    // Lua compares tables by identity, so this is true only if the shared array became one table.
    EXPECT_EQ(h->call("probe", list({rt::Dynamic("asAny"), rt::Dynamic("wide[1] == wide[2]")})), rt::Dynamic(true));
}

TEST_F(TambloLuaTest, HooksLeaveTheStackAloneAndErrorsStayInsideTheScript) {
    // explode throws a C++ error from inside a Lua call, and stopMe stops the very host that is
    // calling it.
    static const std::vector<TambloLua::Callback> rows = {
        {"explode", {}, {}, Result::None, [](TambloLua&, rt::Args) -> rt::Dynamic { throw rt::Error("kaboom"); }},
        {"stopMe", {}, {}, Result::Number,
         [](TambloLua& self, rt::Args) -> rt::Dynamic {
             self.stop();
             return rt::Dynamic(5);
         }},
    };
    // The + 1 in endless matters: a plain return endless() would be a tail call, which uses no
    // stack and would loop for ever. cstack recurses through a metamethod instead of plain calls.
    // The file only defines these functions; the callbacks they name are bound after it has run.
    auto h = host(R"(
        function onUpdate(elapsed) return elapsed end
        function many() return 1, 2, 3 end
        function guarded() local ok, err = pcall(explode) return {ok, err} end
        function unguarded() explode() end
        function endless() return endless() + 1 end
        function cstack() local t = setmetatable({}, {__index = function(t, k) return t[k] end}) return t.x end
        function ping() return 7 end
        function stopping() local n = stopMe() return n + 1 end
    )");
    h->bindCallbacks(rows);
    lua_State* L = h->lua;
    // Taken after binding, so that the later comparisons see only what the calls leave behind.
    const int top = lua_gettop(L);
    // One slot left behind per call would add up to 40000 here. The missing hook is called as
    // well, since looking up a name that is not there must clean up too.
    for (int frame = 0; frame < 20000; ++frame) {
        h->call("onMissingHook", list({rt::Dynamic(frame / 60.0)}));
        h->call("onUpdate", list({rt::Dynamic(frame / 60.0)}));
    }
    // Only the first of several results is kept.
    EXPECT_EQ(h->call("many", list({})), rt::Dynamic(1.0));
    EXPECT_EQ(lua_gettop(L), top);

    rt::Dynamic guarded = h->call("guarded", list({}));
    EXPECT_EQ(guarded.at(0), rt::Dynamic(false));
    // The error arrives in the script as an ordinary Lua error that pcall can catch, with the name
    // of the callback in front.
    EXPECT_NE(guarded.at(1).toString().find("explode: kaboom"), std::string::npos) << guarded.at(1).toString();
    for (const char* failing : {"unguarded", "endless", "cstack"})
        EXPECT_EQ(h->call(failing, list({})), rt::Dynamic(TambloLua::Function_Continue)) << failing;
    // The script is still usable after a thrown error and two overflows.
    EXPECT_EQ(h->call("ping", list({})), rt::Dynamic(7.0));
    EXPECT_EQ(lua_gettop(L), top);

    // A callback that stops its own script: the state closes after it returns.
    EXPECT_EQ(h->call("stopping", list({})), rt::Dynamic(6.0));
    EXPECT_EQ(h->lua, nullptr);
    EXPECT_EQ(h->call("ping", list({})), rt::Dynamic(TambloLua::Function_Continue));

    // Globals tables that refuse writes or reads do not end the game.
    auto refusing = host(R"(
        function ping() return 7 end
        setmetatable(_G, {__newindex = function() error("read-only") end,
                          __index = function(_, k) error("undefined " .. k) end})
    )",
                         "mods/scripts/refusing.lua");
    ASSERT_NE(refusing->lua, nullptr);
    refusing->set("score", rt::Dynamic(3));
    EXPECT_FALSE(refusing->getBool("luaDebugMode"));
    EXPECT_EQ(refusing->call("ping", list({})), rt::Dynamic(7.0));
    // Looking up a hook that does not exist raises an error here as well, and counts as a missing
    // hook.
    EXPECT_EQ(refusing->call("missing", list({})), rt::Dynamic(TambloLua::Function_Continue));
    // Errors in hooks and callbacks bring up no message box; that is kept for failed loads.
    EXPECT_TRUE(alerts.empty());
}

TEST_F(TambloLuaTest, ScriptsReachOnlyTheGameFolders) {
    write("mods/data/ok.txt", "hello");
    write("mods/helper.lua", "return 42");
    write("mods/cmod.so", "");
    // The file lies outside mods but still inside the temporary tree, so a script that did get out
    // could only touch the test's own files.
    write("../victim.txt", "keep me");
    // Each entry of r is written so that true is the right answer. A forbidden path raises an
    // error, hence the pcalls, while refused byte code makes the load functions return nil.
    // openAssets asks only for permission: the file is missing, and io.open then returns nil
    // without an error. The two lines that set here and r.getinfoLevels must stay next to each
    // other, because the check expects callerLine() exactly one line below here.
    auto h = host(R"(
        local r = {}
        r.execute = os.execute == nil
        r.exit = os.exit == nil
        r.tmpname = os.tmpname == nil
        r.getenv = os.getenv == nil
        r.searchpath = package.searchpath == nil
        r.popen = io.popen == nil
        r.loadlib = package.loadlib == nil
        r.cpath = package.cpath == nil
        r.preloadFfi = package.preload.ffi == nil
        r.twoSearchers = #package.loaders == 2
        r.ffi = not pcall(require, "ffi")
        package.cpath = "mods/?.so"
        r.cModule = not pcall(require, "cmod")
        local dumped = string.dump(function() return 1 end)
        r.bytecodeLoad = load(dumped) == nil
        r.bytecodeLoadMode = load(dumped, "x", "b") == nil
        r.bytecodeLoadstring = loadstring(dumped) == nil
        local f = io.open("mods/bc.luac", "wb") f:write(dumped) f:close()
        r.bytecodeLoadfile = loadfile("mods/bc.luac") == nil
        r.bytecodeDofile = not pcall(dofile, "mods/bc.luac")
        r.openOutside = not pcall(io.open, "/etc/hostname")
        r.openClimbing = not pcall(io.open, "mods/../../victim.txt")
        r.openInside = io.open("mods/data/ok.txt"):read("*a") == "hello"
        r.openAssets = pcall(io.open, "assets/none.txt")
        r.linesOutside = not pcall(io.lines, "/etc/hostname")
        r.inputOutside = not pcall(io.input, "/etc/hostname")
        r.outputOutside = not pcall(io.output, "../escape.txt")
        r.removeOutside = not pcall(os.remove, "../victim.txt")
        r.renameOutside = not pcall(os.rename, "mods/data/ok.txt", "../stolen.txt")
        r.loadfileOutside = not pcall(loadfile, "/etc/hostname")
        r.dofileOutside = not pcall(dofile, "/etc/hostname")
        r.loadText = load("return 5")() == 5
        r.requireInside = require("helper") == 42
        r.time = type(os.time()) == "number"
        r.clock = type(os.clock()) == "number"
        r.string = string.rep("a", 3) == "aaa"
        r.math = math.floor(2.5) == 2
        r.noUpvalues = debug.getupvalue == nil and debug.getregistry == nil and debug.sethook == nil
        r.noFrameValues = debug.getlocal == nil and debug.setlocal == nil
        local grabbed = "nothing ran"
        xpcall(function() io.open({}) end, function()
            local info = debug.getinfo(2, "f")
            grabbed = info and info.func
        end)
        r.originalHidden = grabbed == nil
        local function callerLine() return debug.getinfo(2, "l").currentline end
        local here = debug.getinfo(1, "l").currentline
        r.getinfoLevels = here > 1 and callerLine() == here + 1
        results = r
        function report() return results end
    )");
    ASSERT_NE(h->lua, nullptr) << (alerts.empty() ? "" : alerts[0].second);
    rt::Dynamic results = h->call("report", list({}));
    ASSERT_TRUE(results.isAnon());
    // Change this number along with the entries of r. An entry that came out as nil would leave no
    // field behind, and only the count would show it.
    EXPECT_EQ(results.asAnon()->size(), 38u);
    for (const auto& [name, value] : results.asAnon()->fields()) EXPECT_EQ(value, rt::Dynamic(true)) << name;
    // The script's ../ leads to the root of the temporary tree, so that is where a removed,
    // renamed or newly written file would show.
    EXPECT_TRUE(std::filesystem::exists(folder_.root() / "victim.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder_.root() / "stolen.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder_.root() / "escape.txt"));

    // A byte-code file is no script.
    auto bytecode = rt::make<TambloLua>("mods/bc.luac");
    EXPECT_EQ(bytecode->lua, nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].second.find("wrong mode"), std::string::npos) << alerts[0].second;
}

// The check works on the path text and the save folder passed in, so it needs neither files nor
// the fixture.
TEST(TambloLuaPaths, OnlyTheGameFoldersAndTheSaveFolderAreOpen) {
    const std::string save = "/home/p/.local/share/tamblo";
    // Folders match by whole path parts: modsx and the save folder's name with an x behind it are
    // refused although the text begins the same. A part that climbs up is refused, and so is the
    // save folder itself without a file. The last path has a zero byte in it, and the length 8 is
    // needed to keep it: built from the characters alone, the string would end at mods/a and be
    // allowed.
    const std::pair<std::string, bool> cases[] = {
        {"mods/a.lua", true},
        {"assets/data/x.json", true},
        {"./mods//a.lua", true},
        {"mods/../x", false},
        {"mods/a/../../x", false},
        {"../mods/x", false},
        {"modsx/a", false},
        {"data/x", false},
        {"/etc/passwd", false},
        {save + "/slot.sol", true},
        {save + "/sub/slot.sol", true},
        {save, false},
        {save + "x/slot.sol", false},
        {save + "/../other/slot.sol", false},
        {"", false},
        {std::string("mods/a\0x", 8), false},
    };
    for (const auto& [path, allowed] : cases) EXPECT_EQ(tamblolua::allowedPath(path, save), allowed) << path;
    // Without a save folder nothing absolute is open.
    EXPECT_FALSE(tamblolua::allowedPath(save + "/slot.sol", ""));
}

TEST_F(TambloLuaTest, CallbacksBindInOrderIntoTheirOwnHost) {
    // The two rows named which show that the later one replaces the earlier. The last value of
    // shaded marks it as a row for shaders only, and whoAmI tells which host was passed to the
    // callback.
    static const std::vector<TambloLua::Callback> rows = {
        {"which", {}, {}, Result::Text, [](TambloLua&, rt::Args) { return rt::Dynamic("first"); }},
        {"which", {}, {}, Result::Text, [](TambloLua&, rt::Args) { return rt::Dynamic("second"); }},
        {"shaded", {}, {}, Result::None, [](TambloLua&, rt::Args) { return rt::Dynamic(); }, true},
        {"whoAmI", {}, {}, Result::Text, [](TambloLua& self, rt::Args) { return rt::Dynamic(self.scriptName); }},
    };
    const char* script = "function probe() return {which(), type(shaded), whoAmI()} end";
    for (bool shaders : {false, true}) {
        // Set before the hosts are made and the rows bound, since the setting decides which rows
        // are bound.
        ClientPrefs::shaders = shaders;
        auto a = host(script, "mods/scripts/a.lua");
        auto b = host(script, "mods/scripts/b.lua");
        // Both hosts are bound before either is called. If the rows kept a single host between
        // them, a would answer with the name of b.
        a->bindCallbacks(rows);
        b->bindCallbacks(rows);
        const std::string kind = shaders ? "function" : "nil";
        EXPECT_EQ(a->call("probe", list({})).toString(), "[second," + kind + ",mods/scripts/a.lua]");
        EXPECT_EQ(b->call("probe", list({})).toString(), "[second," + kind + ",mods/scripts/b.lua]");
    }
}

TEST_F(TambloLuaTest, InstanceTextObjectsAndDiagnostics) {
    EXPECT_EQ(TambloLua::getInstance(), nullptr);
    EXPECT_EQ(TambloLua::getTextObject("scoreTxt"), nullptr);

    auto play = rt::make<PlayState>();
    PlayState::instance = play.get();
    EXPECT_EQ(TambloLua::getInstance().get(), play.get());
    // Dead, the callbacks act on the game-over screen: none is open here.
    play->isDead = true;
    EXPECT_EQ(TambloLua::getInstance(), nullptr);
    play->isDead = false;

    auto tagged = rt::make<PxText>();
    auto field = rt::make<PxText>();
    // Names are looked up among the tagged texts and among the fields of the running PlayState.
    // Whatever is found has to be a text: the sprite in the map and the health field both give
    // null.
    play->modchartTexts->set(rt::Dynamic("tag"), rt::Dynamic(tagged));
    play->modchartTexts->set(rt::Dynamic("sprite"), rt::Dynamic(rt::make<PxSprite>()));
    play->scoreTxt = field;
    EXPECT_EQ(TambloLua::getTextObject("tag").get(), tagged.get());
    EXPECT_EQ(TambloLua::getTextObject("scoreTxt").get(), field.get());
    EXPECT_EQ(TambloLua::getTextObject("sprite"), nullptr);
    EXPECT_EQ(TambloLua::getTextObject("health"), nullptr);
    EXPECT_EQ(TambloLua::getTextObject("nothing"), nullptr);

    auto h = host("function debugOn() luaDebugMode = true end");
    h->luaTrace("hidden line");
    // The second argument forces the line out even though luaDebugMode is off.
    h->luaTrace("forced line", true);
    EXPECT_FALSE(traced("hidden line"));
    EXPECT_TRUE(traced("forced line"));
    // The script changes its own global, so the host has to read the flag again for each line
    // instead of remembering it.
    h->call("debugOn", list({}));
    h->luaTrace("debug line");
    EXPECT_TRUE(traced("debug line"));
    h->set("luaDeprecatedWarnings", rt::Dynamic(false));
    // The third argument marks a line about something deprecated. Debug mode is on by now, yet the
    // line stays out because its own switch is off.
    h->luaTrace("old line", false, true);
    EXPECT_FALSE(traced("old line"));
}

} // namespace

} // namespace tambloluatest
