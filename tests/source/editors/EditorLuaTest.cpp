// The chart editor's reduced script host over real Lua files: its globals,
// the ten callbacks on the running test play (paths, groups, colours,
// sizes), its one hook, calls after stop, the sandbox it shares with the
// gameplay host, and the test play starting its note-type scripts.
#include "../GameFolder.h"

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/util/PxTimer.h"
#include "runtime/EntryGuard.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/PlayState.h"
#include "source/editors/EditorLua.h"
#include "source/editors/EditorPlayState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace editorluatest {

namespace {

// Both logs are globals because the handlers below are installed as plain function pointers, which
// cannot capture the fixture. SetUp empties them, so a test sees only its own entries.
std::vector<std::string> alerts;
std::vector<std::string> lines;
void captureAlert(const std::string& caption, const std::string& text) { alerts.push_back(caption + "|" + text); }
void captureTrace(std::string_view line) { lines.emplace_back(line); }

bool traced(const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

rt::Ref<rt::Array> list(std::initializer_list<rt::Dynamic> items) { return rt::make<rt::Array>(items); }
rt::Ref<rt::Array> none() { return rt::make<rt::Array>(); }

// The result a call falls back to when the function is missing, raises an error, returns something
// unsupported, or the host has been stopped.
const rt::Dynamic kContinue(EditorLua::Function_Continue);

// Lets a test send a snippet of Lua to a host that is already running. The assert turns a snippet
// that does not compile into a Lua error, so call() then gives kContinue instead of the value
// expected.
const char* kRunner = "function run(code) return assert(loadstring(code))() end";

class EditorLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        alerts.clear();
        lines.clear();
        rt::setMessageBoxHandler(&captureAlert);
        rt::setTraceSink(&captureTrace);
        // The callbacks find the test play through this static pointer. The state itself is built
        // by its member initialiser before SetUp runs.
        EditorPlayState::instance = state;
    }
    void TearDown() override {
        rt::setMessageBoxHandler(nullptr);
        rt::setTraceSink(nullptr);
        EditorPlayState::instance = nullptr;
        // One test swaps in a timer manager of its own, so the manager found at construction is
        // put back for whatever runs next.
        PxTimer::globalManager = savedTimers_;
        DiscordClient::changePresence("", std::nullopt);
    }

    // The path needs a directory part, since its parent folder is created first. Binary mode keeps
    // the text's line ends as they are given.
    std::string write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The script is on disk before the host is built, because the constructor already loads and
    // runs it. A different name gives a second script beside the first instead of overwriting it.
    rt::Ref<EditorLua> host(const std::string& text, const std::string& name = "test") {
        return rt::make<EditorLua>(write("mods/custom_notetypes/" + name + ".lua", text));
    }
    rt::Dynamic run(EditorLua& h, const std::string& code) { return h.call("run", list({rt::Dynamic(code)})); }

    // Declared first, so the folder is constructed before the state and destroyed after it.
    contenttest::GameFolder folder_{"editor_lua"};
    rt::Ref<EditorPlayState> state = rt::make<EditorPlayState>();
    rt::Ref<PxTimerManager> savedTimers_ = PxTimer::globalManager;
};

TEST_F(EditorLuaTest, ThirtyGlobalsAndTenCallbacksOverTheStandardLibraries) {
    // What a plain state with the standard libraries holds.
    std::set<std::string> plain;
    // The library globals are read from a real Lua state rather than listed by hand, so only names
    // added by the host or by the script remain in the comparison.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // lua_next takes the previous key from the stack; a nil key starts the walk.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        // Drops the value and leaves the key on top for the next lua_next. The type is tested
        // before lua_tostring because that call would turn a number key into a string in place and
        // confuse the walk.
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING) plain.insert(lua_tostring(L, -1));
    }
    lua_close(L);

    auto h = host(kRunner + std::string(R"(
        function names()
            local out = {}
            for k in pairs(_G) do out[#out + 1] = k end
            return out
        end
    )"));
    rt::Dynamic names = h->call("names", none());
    ASSERT_TRUE(names.asArray());
    std::set<std::string> extra;
    for (const rt::Dynamic& name : names.asArray()->items)
        if (!plain.count(name.toString())) extra.insert(name.toString());
    // The fourteen names up to middlescroll and the sixteen receptor positions added below make
    // the thirty globals of the test's name; the ten callbacks end the list.
    std::set<std::string> expected = {"Function_Stop", "Function_Continue", "inChartEditor", "curBpm", "bpm",
                                      "scrollSpeed", "crochet", "stepCrochet", "songLength", "songName",
                                      "screenWidth", "screenHeight", "downscroll", "middlescroll",
                                      // the script's own
                                      "run", "names",
                                      // the callbacks
                                      "getProperty", "setProperty", "getPropertyFromGroup", "setPropertyFromGroup",
                                      "removeFromGroup", "getColorFromHex", "setGraphicSize", "scaleObject",
                                      "updateHitbox", "changePresence"};
    for (int i = 0; i < 4; ++i)
        for (const char* strum :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            expected.insert(strum + std::to_string(i));
    // No chart: bpm, scrollSpeed and songName are nil and so not listed.
    if (!PlayState::SONG) {
        expected.erase("bpm");
        expected.erase("scrollSpeed");
        expected.erase("songName");
    }
    // Comparing whole sets fails on a global too many as well as on one that is missing.
    EXPECT_EQ(extra, expected);

    EXPECT_EQ(run(*h, "return inChartEditor"), rt::Dynamic(true));
    EXPECT_EQ(run(*h, "return luaDebugMode"), rt::Dynamic());
    // The sum needs both globals to be numbers, since adding nil is a Lua error. The result is 1.
    EXPECT_EQ(run(*h, "return Function_Stop + defaultOpponentStrumY3"), rt::Dynamic(1.0));
    // require and os stay as the libraries define them, less the sandboxed parts.
    EXPECT_EQ(run(*h, "return {type(require), type(os), type(os.time), type(os.execute), type(io.popen)}").toString(),
              "[function,table,function,nil,nil]");
}

TEST_F(EditorLuaTest, PathsWalkTheRunningTestPlay) {
    state->strumLine = rt::make<PxSprite>(10, 20);
    state->songHits = 12;
    auto h = host(kRunner);
    struct Case {
        const char* code;
        rt::Dynamic expected;
    };
    // The cases share one state and run in order: scale.x reads 1, is set to 3 and then reads 3.
    // The select('#', ...) case counts return values, so 0 means that setProperty returns nothing
    // at all, not even nil.
    const Case cases[] = {
        {"return getProperty('songHits')", rt::Dynamic(12.0)},
        {"return getProperty('strumLine.scale.x')", rt::Dynamic(1.0)},
        {"return getProperty('nothing.scale.x')", rt::Dynamic()},
        {"return getProperty('strumLine.nothing.x')", rt::Dynamic()},
        {"return getProperty()", rt::Dynamic()},
        {"return select('#', setProperty('strumLine.scale.x', 3))", rt::Dynamic(0.0)},
        {"return getProperty('strumLine.scale.x')", rt::Dynamic(3.0)},
        {"setProperty('nothing.scale.x', 3); return getProperty('songMisses')", rt::Dynamic(0.0)},
        {"setProperty('songMisses', 4); return getProperty('songMisses')", rt::Dynamic(4.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(*h, c.code), c.expected);
    }
    // The script's 4 has to arrive in the C++ field itself, not just be readable from Lua again.
    EXPECT_EQ(state->songMisses, 4);
    // The parts a sprite is drawn with take neither nil nor another kind,
    // as on the play screen.
    PxBasePoint* scale = state->strumLine->scale.get();
    // The addresses are kept so that the checks below notice a replaced point object, even one
    // that holds equal numbers.
    PxBasePoint* offset = state->strumLine->offset.get();
    run(*h, "setProperty('strumLine.scale', nil); setProperty('strumLine.offset', 5)");
    run(*h, "setProperty('strumLine.origin', {}); setProperty('songMisses', 'many')");
    EXPECT_EQ(state->strumLine->scale.get(), scale);
    EXPECT_EQ(state->strumLine->offset.get(), offset);
    EXPECT_TRUE(state->strumLine->origin);
    EXPECT_EQ(state->songMisses, 4);
    // Sizes the hitbox from the scale, so this call exercises the sprite after the refused
    // assignments.
    state->strumLine->updateHitbox();
    // Callbacks never report.
    EXPECT_TRUE(alerts.empty());
}

TEST_F(EditorLuaTest, GroupCallbacksOnATypedGroupAndOnAPlainList) {
    // The references held here keep removed sprites in existence, so their flags can still be read
    // after the group has let go of them.
    std::vector<rt::Ref<PxSprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(rt::make<PxSprite>(i * 100, 0));
        state->comboGroup->add(sprites.back().get());
    }
    for (int i = 0; i < 3; ++i) {
        // Plain objects with times 0, 500 and 1000 stand in the list, so the callbacks must read
        // fields from things that are not sprites.
        auto note = rt::make<rt::Anon>();
        note->set("strumTime", rt::Dynamic(i * 500));
        state->unspawnNotes->push(rt::Dynamic(note));
    }
    // An entry that is itself a list takes a number as the third argument: ('keysArray', 0, 1) is
    // the second key of the first lane, 65.
    state->keysArray->push(rt::Dynamic(list({rt::Dynamic(37), rt::Dynamic(65)})));
    auto h = host(kRunner);

    EXPECT_EQ(run(*h, "return getPropertyFromGroup('comboGroup', 1, 'x')"), rt::Dynamic(100.0));
    run(*h, "setPropertyFromGroup('comboGroup', 2, 'y', 50)");
    EXPECT_EQ(sprites[2]->y, 50);
    EXPECT_EQ(run(*h, "return getPropertyFromGroup('unspawnNotes', 2, 'strumTime')"), rt::Dynamic(1000.0));
    run(*h, "setPropertyFromGroup('unspawnNotes', 0, 'strumTime', 25)");
    EXPECT_EQ(rt::getProperty(state->unspawnNotes->items[0], "strumTime"), rt::Dynamic(25.0));
    EXPECT_EQ(run(*h, "return getPropertyFromGroup('keysArray', 0, 1)"), rt::Dynamic(65.0));
    run(*h, "setPropertyFromGroup('keysArray', 0, 0, 40)");
    EXPECT_EQ(run(*h, "return getPropertyFromGroup('keysArray', 0, 0)"), rt::Dynamic(40.0));
    // Nothing at the index, or no such field of the state: nil, silently.
    for (const char* code : {"return getPropertyFromGroup('comboGroup', 9, 'x')",
                             "return getPropertyFromGroup('unspawnNotes', -1, 'strumTime')",
                             "return getPropertyFromGroup('nothing', 0, 'x')"})
        EXPECT_EQ(run(*h, code), rt::Dynamic()) << code;

    // Keeping a member only takes it out; otherwise it is killed and destroyed.
    run(*h, "removeFromGroup('comboGroup', 0, true)");
    // Removal closes the gap, so the former member 1 moves to index 0. The next call with index 0
    // therefore kills sprites[1] and leaves sprites[2] in front.
    EXPECT_EQ(state->comboGroup->length, 2);
    EXPECT_TRUE(sprites[0]->alive);
    EXPECT_TRUE(sprites[0]->exists);
    EXPECT_NE(sprites[0]->scale.get(), nullptr);
    run(*h, "removeFromGroup('comboGroup', 0)");
    EXPECT_EQ(state->comboGroup->length, 1);
    EXPECT_FALSE(sprites[1]->alive);
    EXPECT_EQ(state->comboGroup->member(0), sprites[2].get());
    // Only the first call finds something: the entry at 500 goes and 25 and 1000 stay. An index
    // past the end and an unknown list change nothing.
    run(*h, "removeFromGroup('unspawnNotes', 1); removeFromGroup('unspawnNotes', 7); removeFromGroup('nothing', 0)");
    ASSERT_EQ(state->unspawnNotes->length(), 2);
    EXPECT_EQ(rt::getProperty(state->unspawnNotes->items[1], "strumTime"), rt::Dynamic(1000));
}

TEST_F(EditorLuaTest, ColoursSizesAndTheCurrentInstance) {
    auto h = host(kRunner);
    struct Colour {
        const char* text;
        rt::Dynamic expected;
    };
    // Text without a prefix gets "0xff" in front, so 00FF00 becomes 0xFF00FF00, which as a signed
    // 32-bit number is negative. Text with its own 0x is read as it stands, which leaves its top
    // byte 0.
    const Colour colours[] = {
        {"'00FF00'", rt::Dynamic(static_cast<int32_t>(0xFF00FF00u))},
        {"'0x0000FF00'", rt::Dynamic(0x0000FF00)},
        // Text after the added "0xff" that is not hexadecimal ends the
        // number there, as the runtime's integer reading does.
        {"'zz'", rt::Dynamic(255)},
        {"nil", rt::Dynamic(255)},
    };
    for (const Colour& c : colours) {
        rt::Dynamic got = run(*h, std::string("return getColorFromHex(") + c.text + ")");
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // The bit library works on 32 bits and rshift fills with zeros, so the negative colour still
    // gives its top byte, 255.
    EXPECT_EQ(run(*h, "return bit.rshift(getColorFromHex('00FF00'), 24)"), rt::Dynamic(255.0));
    EXPECT_EQ(run(*h, "return bit.rshift(getColorFromHex('0x0000FF00'), 24)"), rt::Dynamic(0.0));

    auto sprite = rt::make<PxSprite>();
    sprite->makeGraphic(50, 20);
    state->strumLine = sprite;
    // With the height left out the picture keeps its proportions: 50 by 20 at double size is 100
    // by 40.
    run(*h, "setGraphicSize('strumLine', 100)");
    EXPECT_EQ(sprite->get_width(), 100);
    EXPECT_EQ(sprite->get_height(), 40);
    // The factors apply to the picture's own size and not to the current one: 50 * 0.5 is 25 and
    // 20 * 3 is 60, whatever setGraphicSize did before.
    run(*h, "scaleObject('strumLine', 0.5, 3)");
    EXPECT_EQ(sprite->get_width(), 25);
    EXPECT_EQ(sprite->get_height(), 60);
    // Changing the scale directly leaves the hitbox at 25 by 60 until updateHitbox runs. The other
    // two calls in the next line name a number and a missing field and must pass without effect on
    // the sprite.
    sprite->scale->set(1, 1);
    run(*h, "updateHitbox('strumLine'); setGraphicSize('songHits', 10); updateHitbox('nothing')");
    EXPECT_EQ(sprite->get_width(), 50);

    // Callbacks look the test play up at every call.
    auto other = host(kRunner, "other");
    auto second = rt::make<EditorPlayState>();
    second->songHits = 9;
    EditorPlayState::instance = second;
    EXPECT_EQ(run(*h, "return getProperty('songHits')"), rt::Dynamic(9.0));
    EXPECT_EQ(run(*other, "return getProperty('songHits')"), rt::Dynamic(9.0));
    EditorPlayState::instance = nullptr;
    EXPECT_EQ(run(*h, "return getProperty('songHits')"), rt::Dynamic());

    run(*h, "changePresence('Charting', nil)");
    // Stops the test here if no presence was set, since the next line dereferences it.
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Charting");
}

TEST_F(EditorLuaTest, OnlyOnCreateRunsAndCallsEndWithStop) {
    auto h = host(R"(
        created = 0
        function onCreate() created = created + 1; setProperty('combo', 3) end
        function run(code) return assert(loadstring(code))() end
        function give(kind)
            if kind == 'function' then return print end
            if kind == 'nested' then return {1, print, 'x'} end
            if kind == 'error' then error('inside') end
            return {a = 1}
        end
    )");
    // Already 3 although the test has called nothing: the host runs onCreate while it is being
    // built.
    EXPECT_EQ(state->combo, 3);
    EXPECT_EQ(run(*h, "return created"), rt::Dynamic(1.0));
    EXPECT_EQ(h->call("give", list({rt::Dynamic("function")})), kContinue);
    EXPECT_EQ(h->call("give", list({rt::Dynamic("error")})), kContinue);
    EXPECT_EQ(h->call("missing", none()), kContinue);
    EXPECT_EQ(h->call("give", list({rt::Dynamic("table")})).toString(), "{ a : 1 }");
    // Checked between the two kinds of return: a bare function gives kContinue without a trace,
    // while a function inside a table becomes null in the list and is traced.
    EXPECT_FALSE(traced("return value not supported"));
    EXPECT_EQ(h->call("give", list({rt::Dynamic("nested")})).toString(), "[1,null,x]");
    EXPECT_TRUE(traced("return value not supported"));
    EXPECT_TRUE(alerts.empty());

    h->stop();
    // A null lua marks a stopped host. The set, the call and the second stop that follow must cope
    // with that.
    EXPECT_EQ(h->lua, nullptr);
    h->set("created", rt::Dynamic(5));
    EXPECT_EQ(h->call("run", list({rt::Dynamic("return 1")})), kContinue);
    h->stop();

    // Without onCreate only the top-level code runs; a broken file alerts and leaves an inert host.
    auto plain = host("state_seen = true", "plain");
    EXPECT_NE(plain->lua, nullptr);
    EXPECT_TRUE(alerts.empty());
    auto broken = host("this is not lua", "broken");
    EXPECT_EQ(broken->lua, nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    // rfind with position 0 tests for a prefix. The bar is the one captureAlert puts between
    // caption and text.
    EXPECT_EQ(alerts[0].rfind("Error on .LUA script!|", 0), 0u);
    EXPECT_TRUE(traced("Error on .LUA script! "));
    EXPECT_EQ(broken->call("onCreate", none()), kContinue);
    EXPECT_TRUE(EditorLua::resultIsAllowed(nullptr, 1) == false);
}

TEST_F(EditorLuaTest, TheTestPlayStartsNoteTypeScriptsFromTheModsAndStopsThemLater) {
    // An empty manager makes the timer counts below cover only what this test play adds.
    PxTimer::globalManager = rt::make<PxTimerManager>();
    // Each script writes a different counter, so the sevens and zeros read back below tell which
    // of them ran.
    write("mods/custom_notetypes/Spin.lua", "function onCreate() setProperty('songMisses', 7) end");
    write("assets/custom_notetypes/Games.lua", "function onCreate() setProperty('songHits', 7) end");
    write("../custom_notetypes/Evil.lua", "function onCreate() setProperty('combo', 7) end");
    for (const char* type : {"Spin", "Missing", "Games", "../../custom_notetypes/Evil"})
        state->noteTypeMap->set(rt::Dynamic(type), rt::Dynamic(true));
    EXPECT_EQ(state->startNoteTypeScripts(), 1);
    EXPECT_EQ(state->songMisses, 7);
    EXPECT_EQ(state->songHits, 0);
    EXPECT_EQ(state->combo, 0);
    EXPECT_TRUE(state->noteTypeMap->keys().empty());
    // The single timer is the one that stops the started script. An update of 0.11 s takes it just
    // past its 0.1 s delay.
    EXPECT_EQ(PxTimer::globalManager->count(), 1);
    PxTimer::globalManager->update(0.11);
    EXPECT_EQ(PxTimer::globalManager->count(), 0);
}

} // namespace

} // namespace editorluatest
