// Hooks dispatched to real Lua scripts and the scripts started around them:
// how results combine into vetoes, closing and removing scripts in the
// middle of a dispatch, scripts starting scripts, nesting, the tear-down,
// which files of a temporary folder tree set-up runs, and script keys from
// chart or script text that try to leave the game folders.
#include "GameFolder.h"
#include "PlayFixture.h"

#include "runtime/EntryGuard.h"
#include "runtime/Trace.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"
#include "source/TambloLua/LuaValues.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scripthookstest {

namespace {

// Filled by the free functions below, which have no fixture to write to, so these lists live at
// file scope and SetUp has to empty them before each test.
std::vector<std::string> lines;
std::vector<std::string> alerts;
// What the "record" test callback saw: the caller's name and how many
// hosts of the screen still had a state.
std::vector<std::string> records;

// The view is copied into a string of its own, since the text it points at need not outlive the
// call.
void captureTrace(std::string_view line) { lines.emplace_back(line); }
void captureAlert(const std::string&, const std::string& text) { alerts.push_back(text); }

// Counts lines, not occurrences: a line that holds the text twice still adds one.
int tracedCount(const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

// A new array for each call, so nothing a dispatch does to its arguments can reach the next one.
rt::Ref<rt::Array> none() { return rt::make<rt::Array>(); }

// The result must be a number as well as equal to Function_Stop, so null and the text "1" are both
// no veto.
bool vetoes(const rt::Dynamic& result) { return result.isNumber() && result.asFloat() == TambloLua::Function_Stop; }

// Gives a borrowed pointer that the list or another reference must keep alive. The index has to be
// in range, and an entry of another type would give null, which the callers do not check for.
TambloLua* hostAt(PlayState& s, size_t i) { return dynamic_cast<TambloLua*>(s.luaArray->items[i].asObject()); }

std::vector<std::string> names(PlayState& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.luaArray->items.size(); ++i) out.push_back(hostAt(s, i)->scriptName);
    return out;
}

// Test-only callbacks: "dispatch" runs a nested hook dispatch the way the
// game's dispatching callbacks do; "record" notes the caller.
rt::Dynamic dispatchNested(TambloLua&, rt::Args args) {
    // Hands the nested dispatch's result back to the calling script. The screen is found through
    // the instance that SetUp sets, and the locked reference holds it until the call is over.
    return PlayState::instance.lock()->callOnLuas(args[0].toString(), none());
}
rt::Dynamic record(TambloLua& host, rt::Args) {
    rt::Ref<PlayState> s = PlayState::instance.lock();
    int live = 0;
    // Counts only listed hosts whose state is still open, so a host that was stopped but remains
    // on the list adds nothing.
    for (size_t i = 0; i < s->luaArray->items.size(); ++i) live += hostAt(*s, i)->lua != nullptr;
    records.push_back(host.scriptName + " " + std::to_string(live));
    return {};
}
const std::vector<TambloLua::Callback>& testRows() {
    using Kind = TambloLua::Callback::Kind;
    using Result = TambloLua::Callback::Result;
    // Static because the function returns a reference to the rows. "dispatch" takes one text, the
    // hook's name, while "record" takes no arguments and gives nothing back.
    static const std::vector<TambloLua::Callback> rows = {
        {"dispatch", {Kind::Text}, {}, Result::Any, &dispatchNested},
        {"record", {}, {}, Result::None, &record},
    };
    return rows;
}

// Reads a script's global variable from outside. A global that was never set comes back as null,
// which the tests use to show that a hook did not run.
rt::Dynamic global(TambloLua& host, const char* name) {
    rt::Dynamic out;
    auto job = [&](lua_State* L) {
        // The value is pushed, read from the top and popped again, so the stack is left as it was
        // found.
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        out = tamblolua::read(L, -1);
        lua_pop(L, 1);
    };
    // The job writes to out by reference, so out holds the value only once enter has run it.
    host.enter(job);
    return out;
}

// Hooks are dispatched on a bare PlayState that never goes through a full set-up, so its script
// list holds only what a test starts. The trace and message box handlers are redirected to the
// lists above for the length of each test.
class ScriptHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        alerts.clear();
        records.clear();
        rt::setTraceSink(&captureTrace);
        rt::setMessageBoxHandler(&captureAlert);
        // The instance only refers to the screen weakly, as its lock() calls show, so the member s
        // is what keeps the screen alive for the callbacks that look it up.
        PlayState::instance = s;
    }
    void TearDown() override {
        rt::setTraceSink(nullptr);
        rt::setMessageBoxHandler(nullptr);
        PlayState::instance = nullptr;
        // The mod folder is static and would otherwise change where the next test's scripts are
        // looked for.
        Paths::currentModDirectory.clear();
    }

    std::string write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a script is started from it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A script at mods/scripts/<name>.lua, started and listed.
    rt::Ref<TambloLua> start(const std::string& name, const std::string& text) {
        auto host = rt::make<TambloLua>(write("mods/scripts/" + name + ".lua", text));
        // The test callbacks are bound before the host joins the list, so any dispatch that
        // reaches it finds them in place. The order of start() calls is the order in which hooks
        // are asked.
        host->bindCallbacks(testRows());
        s->luaArray->push(rt::Dynamic(host));
        return host;
    }

    // Declared before the screen, so the folder is set up before the screen is made and goes away
    // only after it.
    contenttest::GameFolder folder_{"script_hooks"};
    rt::Ref<PlayState> s = rt::make<PlayState>();
};

TEST_F(ScriptHooksTest, ResultsCombineByValueAndTheLastDifferentOneWins) {
    struct Case {
        const char* what;
        std::vector<std::string> hooks; // each script's onPause body; "-" : no hook, "!" : fails to load
        bool vetoed;
    };
    // A result equal to continue leaves the earlier one standing, while any other readable result
    // replaces it. So stop then continue is still a veto, but stop then nothing ends as null and
    // is not. A missing hook, a raising hook and a function value all leave the stop in place.
    const Case cases[] = {
        {"no scripts", {}, false},
        {"stop, then continue", {"return Function_Stop", "return Function_Continue"}, true},
        {"stop, then nothing", {"return Function_Stop", ""}, false},
        {"the plain number 1", {"return 1"}, true},
        {"1.0 is 1", {"return 1.0"}, true},
        {"the text \"1\" is no number", {"return '1'"}, false},
        {"stop, then a missing hook", {"return Function_Stop", "-"}, true},
        {"stop, then a raising hook", {"return Function_Stop", "error('no')"}, true},
        {"a failed load, then stop", {"!", "return Function_Stop"}, true},
        {"a raising hook, then stop", {"error({})", "return Function_Stop"}, true},
        {"stop, then a function value", {"return Function_Stop", "return print"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list. The names begin again at s0, so the files of the
        // case before are overwritten.
        s->luaArray->items.clear();
        int n = 0;
        for (const std::string& body : c.hooks) {
            const std::string name = "s" + std::to_string(n++);
            // The text does not compile, but the host is listed all the same, and the dispatch has
            // to get past it to the next script.
            if (body == "!") start(name, "this is not lua");
            else if (body == "-") start(name, "ran = true");
            else start(name, "function onPause() calls = (calls or 0) + 1 " + body + " end");
        }
        // In the hooks the counter goes up before the case's own code runs, so a hook that raises
        // an error still shows that it was asked.
        EXPECT_EQ(vetoes(s->callOnLuas("onPause", none())), c.vetoed);
        // Every script was asked, whatever came before.
        for (size_t i = 0; i < c.hooks.size(); ++i)
            if (c.hooks[i] != "!" && c.hooks[i] != "-") { EXPECT_EQ(global(*hostAt(*s, i), "calls"), rt::Dynamic(1.0)); }
    }
    s->luaArray->items.clear();
    start("none", "function onEndSong() end");
    EXPECT_TRUE(s->callOnLuas("onEndSong", none()).isNull()) << "none replaces continue";
}

TEST_F(ScriptHooksTest, ClosersFinishTheDispatchThenStop) {
    const char* closer = R"(
        function onCreate() luaDebugMode = true end
        function onUpdate(elapsed) updates = (updates or 0) + 1; close(true); close(true) end
        function onBeatHit() beats = 1 end
    )";
    const char* counter = "function onUpdate(e) updates = (updates or 0) + 1 end function onBeatHit() beats = 1 end";
    // The survivor stands between two closers, so it would show if taking a script off the list
    // made the dispatch skip or repeat a neighbour.
    auto first = start("first", closer);
    auto middle = start("middle", counter);
    auto last = start("last", closer);

    s->callOnLuas("onUpdate", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(0.016)}));
    EXPECT_EQ(global(*middle, "updates"), rt::Dynamic(1.0));
    // Both closers ran their hook to the end, asked once each, and are gone.
    EXPECT_EQ(names(*s), std::vector<std::string>{"mods/scripts/middle.lua"});
    // The local references keep both hosts alive after the list has let them go, which is why
    // their closed state can still be read.
    EXPECT_EQ(first->lua, nullptr);
    EXPECT_EQ(last->lua, nullptr);
    EXPECT_TRUE(first->gonnaClose);
    // Each closer calls close twice but is queued once, so two scripts make two entries.
    EXPECT_EQ(s->closeLuas->length(), 2);
    EXPECT_EQ(tracedCount("Stopping lua script: mods/scripts/first.lua"),
              tracedCount("Stopping lua script: mods/scripts/last.lua"));
    // The number of lines per stop is not fixed here, only that it is above zero and the same for
    // both closers. It is kept to show that the next dispatch adds no more, although the queue
    // still holds them.
    const int once = tracedCount("Stopping lua script: mods/scripts/first.lua");
    EXPECT_GT(once, 0);

    // Later dispatches reach only the survivor; the queue stays and does nothing more.
    s->callOnLuas("onBeatHit", none());
    EXPECT_EQ(global(*middle, "beats"), rt::Dynamic(1.0));
    EXPECT_EQ(names(*s), std::vector<std::string>{"mods/scripts/middle.lua"});
    EXPECT_EQ(tracedCount("Stopping lua script: mods/scripts/first.lua"), once);
}

TEST_F(ScriptHooksTest, ACloserThatDispatchesAgainKeepsItsStateUntilItReturns) {
    // close, then a callback that dispatches: the nested dispatch takes the
    // script off the list, but its code goes on and its result counts.
    auto closer = start("closer", R"(
        function onUpdate() close(false); dispatch('onNested'); after = 'still here'; return after end
        function onNested() nested = true end
    )");
    auto other = start("other", "function onNested() nested = true end");
    // The outer hook queues its own closing, then the nested dispatch ends and removes it from the
    // list while its code is still running. Its state must last until the outer call returns, or
    // the lines after dispatch could not run.
    const rt::Dynamic result = s->callOnLuas("onUpdate", none());
    // The other script has no onUpdate, so nothing replaces the closer's result.
    EXPECT_EQ(result, rt::Dynamic(std::string("still here")));
    EXPECT_EQ(global(*other, "nested"), rt::Dynamic(true));
    EXPECT_EQ(names(*s), std::vector<std::string>{"mods/scripts/other.lua"});
    EXPECT_EQ(closer->lua, nullptr);
}

TEST_F(ScriptHooksTest, HooksReenteredFromThemselvesStopAtTheDepthLimit) {
    auto looping = start("looping", R"(
        depth = 0
        function onEvent()
            depth = depth + 1
            local ok, err = pcall(dispatch, 'onEvent')
            if not ok then failed = err end
        end
    )");
    // Each level adds one to depth and dispatches again inside pcall. The dispatch beyond the
    // limit raises an error, the innermost pcall catches it and stores it in failed, and the outer
    // levels then return normally.
    s->callOnLuas("onEvent", none());
    EXPECT_EQ(global(*looping, "depth"), rt::Dynamic(double(PlayState::kMaxLuaDispatchDepth)));
    EXPECT_NE(global(*looping, "failed").toString().find("too deeply"), std::string::npos);
    // The screen dispatches normally afterwards.
    s->callOnLuas("onEvent", none());
    // The second run adds the full limit once more, which it could not do if the first had left
    // any of its levels counted.
    EXPECT_EQ(global(*looping, "depth"), rt::Dynamic(2.0 * PlayState::kMaxLuaDispatchDepth));
}

TEST_F(ScriptHooksTest, ScriptsStartAndRemoveScripts) {
    write("mods/scripts/added.lua", R"(
        created = true
        function onUpdate() updates = (updates or 0) + 1 end
    )");
    // Lies outside the game folder, as something for the outward-pointing names further down to
    // aim at.
    write("../outside.lua", "escaped = true");
    auto starter = start("starter", R"(
        function onCreate() luaDebugMode = true end
        function onUpdate()
            if not started then started = true; addLuaScript('scripts/added') end
        end
        function again(copy) addLuaScript('scripts/added', copy) end
        function missing(name) addLuaScript(name); removeLuaScript(name) end
    )");
    s->callOnLuas("onUpdate", none());
    // The test ends here if the script was not added, because the next line reads index 1.
    ASSERT_EQ(s->luaArray->length(), 2);
    TambloLua* added = hostAt(*s, 1);
    EXPECT_EQ(added->scriptName, "mods/scripts/added.lua");
    EXPECT_EQ(global(*added, "created"), rt::Dynamic(true));
    EXPECT_TRUE(global(*added, "updates").isNull()) << "not hooked in the dispatch that started it";
    // The starter's own flag stops it from adding the script again, so this dispatch just reaches
    // both scripts.
    s->callOnLuas("onUpdate", none());
    EXPECT_EQ(global(*added, "updates"), rt::Dynamic(1.0));

    starter->call("again", none());
    EXPECT_EQ(tracedCount("The script \"mods/scripts/added.lua\" is already running!"), 1);
    EXPECT_EQ(s->luaArray->length(), 2);
    // With the copy argument set to true the same file is started a second time and the list grows
    // from 2 to 3.
    starter->call("again", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(true)}));
    EXPECT_EQ(s->luaArray->length(), 3);

    for (const char* name : {"scripts/nothing", "../outside", "../../outside", "/tmp/outside"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the count of two belongs to this name's add and remove alone.
        lines.clear();
        starter->call("missing", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(std::string(name))}));
        EXPECT_EQ(tracedCount("Script doesn't exist!"), 2); // adding and removing each report it
        EXPECT_EQ(s->luaArray->length(), 3);
    }
}

TEST_F(ScriptHooksTest, RemovingAScriptMidDispatchSkipsPastTheNewEndAndLeavesItOpen) {
    auto remover = start("remover", R"(
        function onUpdate() removeLuaScript('scripts/removed', true); removeLuaScript('scripts/removed') end
    )");
    auto removed = start("removed", "function onUpdate() updates = 1 end");
    auto last = start("last", "function onUpdate() updates = 1 end");
    // The scripts stand at places 0, 1 and 2. The hook at place 0 removes the one at place 1, so
    // the last script is found at place 1 when the dispatch gets there, and place 2 no longer
    // exists.
    s->callOnLuas("onUpdate", none());
    EXPECT_EQ(names(*s), (std::vector<std::string>{"mods/scripts/remover.lua", "mods/scripts/last.lua"}));
    // The list shrank under the dispatch: the last script moved up a place
    // and was reached there; the old last place was past the end.
    EXPECT_EQ(global(*last, "updates"), rt::Dynamic(1.0));
    EXPECT_TRUE(global(*removed, "updates").isNull());
    // Removal takes the script off the list but does not close its state, so the reference held
    // here can still set and read its globals.
    EXPECT_NE(removed->lua, nullptr);
    removed->set("still", rt::Dynamic(2));
    EXPECT_EQ(global(*removed, "still"), rt::Dynamic(2.0));

    // Removal by the screen, and none once it is torn down.
    s->removeLua(last);
    EXPECT_EQ(s->luaArray->length(), 1);
    // Put back so that there is something to remove: once preventLuaRemove is set, removeLua must
    // leave the list at 2.
    s->luaArray->push(rt::Dynamic(last));
    s->preventLuaRemove = true;
    s->removeLua(last);
    EXPECT_EQ(s->luaArray->length(), 2);
}

TEST_F(ScriptHooksTest, TearDownCallsOnDestroyThenStopsEachHostInOrder) {
    auto first = start("first", "function onDestroy() record() end");
    auto second = start("second", "function onDestroy() record() end");
    s->destroy();
    // The first hook sees both states open and the second sees only its own. So each host is
    // stopped right after its onDestroy and before the next host is called, not all together at
    // the end.
    EXPECT_EQ(records, (std::vector<std::string>{"mods/scripts/first.lua 2", "mods/scripts/second.lua 1"}));
    EXPECT_EQ(first->lua, nullptr);
    EXPECT_EQ(second->lua, nullptr);
    EXPECT_EQ(s->luaArray->length(), 0);
    EXPECT_TRUE(s->preventLuaRemove);
}

TEST_F(ScriptHooksTest, FolderScansTakeLuaFilesByNameTheFirstFolderWinning) {
    Paths::currentModDirectory = "mine";
    // Empty files are enough, because only which scripts get started, and in what order, is
    // checked.
    for (const char* path : {"mods/mine/scripts/a.lua", "mods/scripts/a.lua", "assets/scripts/a.lua",
                             "mods/scripts/b.lua", "assets/scripts/b.lua", "assets/scripts/c.lua",
                             "assets/scripts/x.lua.txt", "assets/scripts/y.LUA", "mods/scripts/zz.txt",
                             "assets/data/tea-time/a.lua", "assets/data/tea-time/d.lua"})
        write(path, "");
    s->startLuasInFolders("scripts/");
    // File names are unique within one scan only: a.lua already ran from the scripts folder, yet
    // the a.lua of the song's folder is started as well. Names that do not end in exactly ".lua",
    // such as y.LUA and x.lua.txt, are passed over.
    s->startLuasInFolders("data/tea-time/");
    EXPECT_EQ(names(*s), (std::vector<std::string>{"mods/mine/scripts/a.lua", "mods/scripts/b.lua",
                                                   "assets/scripts/c.lua", "assets/data/tea-time/a.lua",
                                                   "assets/data/tea-time/d.lua"}));

    // Single files: the mod's, then the shared one, then the game's; each
    // note type and event once; keys leaving the folders find nothing.
    s->luaArray->items.clear();
    write("mods/custom_notetypes/Hurt.lua", "");
    write("assets/custom_notetypes/Hurt.lua", "");
    write("assets/custom_events/Boom.lua", "");
    write("../evil.lua", "");
    // The keys of these two maps are the names looked up as script files, so a key taken from
    // chart text can hold any path, relative or absolute.
    s->noteTypeMap->set(rt::Dynamic(std::string("Hurt")), rt::Dynamic(true));
    s->noteTypeMap->set(rt::Dynamic(std::string("../../evil")), rt::Dynamic(true));
    s->eventPushedMap->set(rt::Dynamic(std::string("Boom")), rt::Dynamic(true));
    s->eventPushedMap->set(rt::Dynamic(std::filesystem::absolute("../evil").string()), rt::Dynamic(true));
    s->startNoteTypeAndEventLuas();
    // The same outward paths through the two other ways in: a folder to scan, and a single file
    // whose name has an absolute path inside it.
    s->startLuasInFolders("data/../../");
    s->startLuaFile("stages//" + std::filesystem::absolute("../evil.lua").string());
    EXPECT_EQ(names(*s),
              (std::vector<std::string>{"mods/custom_notetypes/Hurt.lua", "assets/custom_events/Boom.lua"}));
}

// Set-up over a mod folder of its own in the build's game folder, so no
// other test's play picks these scripts up.
class ScriptDiscoveryPlay : public playtest::PlayTest {
protected:
    void TearDown() override {
        // The play is ended first, so its files are deleted only after it is done with them.
        // Removing a path that a test never wrote is not an error.
        PlayTest::TearDown();
        std::filesystem::remove_all(mod_);
        std::filesystem::remove_all("evil_" + pid_);
        std::filesystem::remove("evil_" + pid_ + ".lua");
    }
    void write(const std::string& path, const std::string& text) {
        // A bare file name has an empty parent path, which cannot be created as a folder, so that
        // step is left out for it.
        if (std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The process number keeps test processes that share this folder from using each other's
    // files. Members are initialised in the order they are declared, so each of these three must
    // come before the ones built from it.
    const std::string pid_ = std::to_string(::getpid());
    const std::string modName_ = "hooks_" + pid_;
    const std::string mod_ = "mods/" + modName_;
};

TEST_F(ScriptDiscoveryPlay, SetUpStartsScriptsInItsOrder) {
    for (const char* key : {"scripts/global.lua", "stages/stage.lua", "characters/gf.lua", "characters/bf.lua",
                            "data/tea-time/song.lua", "data/tea-time/global.lua"})
        write(mod_ + "/" + key, "");
    // The mod folder and the chart have to be in place before play() starts the screen, since its
    // set-up chooses the scripts from them.
    Paths::currentModDirectory = modName_;
    PlayState::SONG = playtest::PlayWorld::chart("Tea Time", std::string("stage"));
    PlayState::SONG->player2 = "gf";
    rt::Ref<PlayState> s = world.play();
    std::vector<std::string> expected;
    // The expected order is the general scripts, the stage, the characters and then the song's
    // folder. Within that folder global.lua comes before song.lua although it was written after
    // it, so the order goes by name.
    for (const char* key : {"scripts/global.lua", "stages/stage.lua", "characters/gf.lua", "characters/bf.lua",
                            "data/tea-time/global.lua", "data/tea-time/song.lua"})
        expected.push_back(mod_ + "/" + key);
    EXPECT_EQ(names(*s), expected);
}

TEST_F(ScriptDiscoveryPlay, ChartTextCannotRunScriptsOutsideTheGameFolders) {
    // Both a file and a folder of that name exist, because the same chart text can be used as a
    // script's file name or as a folder to scan.
    write("evil_" + pid_ + ".lua", "");
    write("evil_" + pid_ + "/a.lua", "");
    const std::string up = "../../evil_" + pid_;
    const std::string absolute = std::filesystem::absolute("evil_" + pid_).string();
    for (const std::string& name : {up, absolute}) {
        SCOPED_TRACE(name);
        // The same text goes in as both chart arguments and as a character name, so several
        // lookups have to turn it away in one set-up.
        PlayState::SONG = playtest::PlayWorld::chart(name, name);
        PlayState::SONG->player2 = name;
        rt::Ref<PlayState> s = world.play();
        for (const std::string& script : names(*s)) EXPECT_EQ(script.find("evil"), std::string::npos) << script;
        // A frame is run as well, to show that the names that found nothing do not end the play.
        world.frame(17);
        EXPECT_EQ(PxG::game->_state.get(), s.get()) << "plays on";
    }
}

} // namespace

} // namespace scripthookstest
