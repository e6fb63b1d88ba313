// What a mod's scripts cannot do to the game or the machine: reach a file
// through a symbolic link that points out of the game's folders (while a
// link that stays inside keeps working), and start scripts from scripts
// without end.
#include "GameFolder.h"

#include "platform/app/Application.h"
#include "platform/assets/Manifest.h"
#include "runtime/EntryGuard.h"
#include "runtime/Trace.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"
#include "source/TambloLua/Watchdog.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <lua.hpp>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace scriptsandboxtest {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines;
std::vector<std::string> alerts;
void captureTrace(std::string_view line) { lines.emplace_back(line); }
void captureAlert(const std::string&, const std::string& text) { alerts.push_back(text); }

bool traced(const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

rt::Ref<rt::Array> list(std::initializer_list<rt::Dynamic> items) { return rt::make<rt::Array>(items); }

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below folder with its contents.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "<folder>";
    }
    return out;
}

class ScriptSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        alerts.clear();
        rt::setTraceSink(&captureTrace);
        rt::setMessageBoxHandler(&captureAlert);
        PlayState::instance = play;
        Paths::currentModDirectory.clear();
    }
    void TearDown() override {
        rt::setTraceSink(nullptr);
        rt::setMessageBoxHandler(nullptr);
        PlayState::instance = nullptr;
    }

    rt::Ref<TambloLua> start(const std::string& text, const std::string& path = "mods/scripts/probe.lua") {
        write(path, text);
        auto host = rt::make<TambloLua>(path);
        play->luaArray->push(rt::Dynamic(host));
        return host;
    }
    std::vector<std::string> running() const {
        std::vector<std::string> names;
        for (const rt::Dynamic& item : play->luaArray->items)
            if (auto* host = dynamic_cast<TambloLua*>(item.asObject())) names.push_back(host->scriptName);
        return names;
    }

    contenttest::GameFolder folder_{"script_sandbox"};
    rt::Ref<PlayState> play = rt::make<PlayState>();
};

// The probe answers run(code) with the code's result, or "refused: " and the
// error. The game sets os and require to false once the chunk has run: the
// probe keeps them as sandboxOs and sandboxRequire.
constexpr const char* kRunner = R"(
    sandboxOs, sandboxRequire = os, require
    function run(code)
        local ok, result = pcall(assert(loadstring(code)))
        if ok then return result end
        return "refused: " .. tostring(result)
    end
)";

TEST_F(ScriptSandboxTest, LinksOutOfTheGameFoldersAreShutForEveryKindOfAccess) {
    const fs::path outside = folder_.root() / "outside";
    write(outside / "secret.txt", "private");
    write(outside / "victim.txt", "keep me");
    write(outside / "evil.lua", "escaped = true return 'ran'");
    write(outside / "scripts" / "evil.lua", "escaped = true");
    fs::create_directories("mods/m");
    fs::create_directory_symlink(outside, "mods/m/out");
    // A link to a file that does not exist yet: writing through it would make it.
    fs::create_symlink(outside / "made.txt", "mods/m/dangling.txt");
    // A link to a folder above the game's, by a relative target.
    fs::create_directory_symlink("../../..", "mods/m/up");
    write("mods/m/mine.txt", "mine");
    const auto before = listing(outside);

    auto host = start(kRunner);
    ASSERT_TRUE(host->lua) << (alerts.empty() ? "" : alerts[0]);
    struct Case {
        const char* code;
        const char* fault; // a part of the error; "" when the result is nil or false
    };
    const Case cases[] = {
        {"return io.open('mods/m/out/secret.txt'):read('*a')", "outside the game's folders"},
        {"return io.open('mods/m/up/outside/secret.txt'):read('*a')", "outside the game's folders"},
        {"return io.lines('mods/m/out/secret.txt')()", "outside the game's folders"},
        {"return io.input('mods/m/out/secret.txt')", "outside the game's folders"},
        {"local f = io.open('mods/m/out/new.txt', 'w') f:write('x') f:close()", "outside the game's folders"},
        {"local f = io.open('mods/m/dangling.txt', 'w') f:write('x') f:close()", "outside the game's folders"},
        {"return io.output('mods/m/out/new.txt')", "outside the game's folders"},
        {"return sandboxOs.remove('mods/m/out/victim.txt')", "outside the game's folders"},
        {"return sandboxOs.rename('mods/m/out/victim.txt', 'mods/m/taken.txt')", "outside the game's folders"},
        {"return sandboxOs.rename('mods/m/mine.txt', 'mods/m/out/mine.txt')", "outside the game's folders"},
        {"return dofile('mods/m/out/evil.lua')", "outside the game's folders"},
        {"return loadfile('mods/m/out/evil.lua')", "outside the game's folders"},
        {"return sandboxRequire('m.out.evil')", "no file 'mods/m/out/evil.lua'"},
        {"return getTextFromFile('m/out/secret.txt')", ""},
        {"return escaped", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const rt::Dynamic result = host->call("run", list({rt::Dynamic(c.code)}));
        if (*c.fault) {
            ASSERT_TRUE(result.isString());
            EXPECT_NE(result.toString().find(c.fault), std::string::npos) << result.toString();
        } else {
            EXPECT_TRUE(result.isNull() || result == rt::Dynamic(false)) << result.toString();
        }
    }

    // Scripts the game or a script would start through the link.
    host->call("run", list({rt::Dynamic("addLuaScript('m/out/evil')")}));
    host->call("run", list({rt::Dynamic("addLuaScript('m/out/scripts/evil')")}));
    EXPECT_EQ(running(), std::vector<std::string>{"mods/scripts/probe.lua"});
    alerts.clear();
    auto direct = rt::make<TambloLua>("mods/m/out/evil.lua");
    EXPECT_EQ(direct->lua, nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("outside the game's folders"), std::string::npos) << alerts[0];

    EXPECT_EQ(listing(outside), before);
    EXPECT_EQ(listing("mods/m/out"), before) << "the link itself is still there";
    EXPECT_TRUE(fs::exists("mods/m/mine.txt"));
}

TEST_F(ScriptSandboxTest, ALinkThatStaysInsideTheGameFoldersKeepsWorking) {
    write("mods/other/lib/shared.lua", "return 7");
    write("mods/other/lib/added.lua", "function onCreate() addedRan = true end");
    write("mods/other/lib/data.txt", "shared text");
    fs::create_directories("mods/m");
    fs::create_directory_symlink("../other/lib", "mods/m/lib");
    fs::create_symlink("../other/lib/data.txt", "mods/m/data.txt");

    auto host = start(kRunner);
    ASSERT_TRUE(host->lua);
    const std::pair<const char*, rt::Dynamic> cases[] = {
        {"return sandboxRequire('m.lib.shared')", rt::Dynamic(7.0)},
        {"return dofile('mods/m/lib/shared.lua')", rt::Dynamic(7.0)},
        {"return io.open('mods/m/data.txt'):read('*a')", rt::Dynamic("shared text")},
        {"return getTextFromFile('m/lib/data.txt')", rt::Dynamic("shared text")},
        {"local f = io.open('mods/m/lib/note.txt', 'w') f:write('n') f:close() return true", rt::Dynamic(true)},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(host->call("run", list({rt::Dynamic(code)})), expected) << code;
    EXPECT_TRUE(fs::exists("mods/other/lib/note.txt"));

    host->call("run", list({rt::Dynamic("addLuaScript('m/lib/added')")}));
    ASSERT_EQ(running().size(), 2u);
    EXPECT_EQ(running()[1], "mods/m/lib/added.lua");
}

TEST_F(ScriptSandboxTest, AScriptAddingItselfNestsBoundedAndPlayGoesOn) {
    auto first = start("function onCreate() addLuaScript('scripts/self') end\nfunction ping() return 'pong' end",
                       "mods/scripts/self.lua");
    ASSERT_TRUE(first->lua);
    // The first and the sixteen it started, one inside the other.
    EXPECT_EQ(running().size(), 17u);
    EXPECT_TRUE(traced("\"mods/scripts/self.lua\" not started from \"mods/scripts/self.lua\""));
    EXPECT_TRUE(traced("16 deep"));
    // Once the chain is over, a script starts again.
    write("mods/scripts/later.lua", "");
    auto runner = start(kRunner);
    runner->call("run", list({rt::Dynamic("addLuaScript('scripts/later')")}));
    EXPECT_EQ(running().back(), "mods/scripts/later.lua");
    EXPECT_EQ(first->call("ping", list({})), rt::Dynamic("pong"));
}

// The watchdog on a clock of the test's own: every reading is a second
// later than the one before, so a call "runs" for seconds without the test
// waiting for them.
std::atomic<int> g_readings{0};
double countingClock() { return double(g_readings++); }
std::atomic<int> g_probes{0};
bool closeOnThirdLook() { return ++g_probes >= 3; }
// The process's end, as the watchdog would take it, counted instead.
std::atomic<int> g_exits{0};
void countExit() { ++g_exits; }

class ScriptWatchdogTest : public ScriptSandboxTest {
protected:
    void SetUp() override {
        ScriptSandboxTest::SetUp();
        tamblolua::watchdog::setClock(&countingClock);
        tamblolua::watchdog::setExitAction(&countExit);
        tamblolua::watchdog::start();
    }
    void TearDown() override {
        tamblolua::watchdog::stop();
        tamblolua::watchdog::setClock(nullptr);
        tamblolua::watchdog::setTimeLimit(10);
        tamblolua::watchdog::setQuitProbe(nullptr);
        tamblolua::watchdog::setExitAction(nullptr);
        tamblolua::watchdog::clearQuit();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ScriptSandboxTest::TearDown();
    }

    // SDL's video as the game starts it (the test's environment picks the
    // driver without a window system); the game's own probe asks SDL.
    static void watchSdl() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Far beyond what the request needs, yet a probe that never finds
        // it fails the test in seconds rather than hanging it.
        tamblolua::watchdog::setTimeLimit(300000);
        tamblolua::watchdog::setQuitProbe(&platform::Application::quitPending);
    }
};

// The close button's events, as SDL queues them.
SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}
SDL_Event windowCloseEvent() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = 1;
    return e;
}

// Puts the event into SDL's queue from a thread of its own once the
// watchdog has read its clock a few times, that is while the game's thread
// is held inside the call; or gives up once told the call is over.
class Closer {
public:
    explicit Closer(SDL_Event event)
        : thread_([this, event, from = g_readings.load()]() mutable {
              while (g_readings.load() < from + 3 && !over_.load()) std::this_thread::yield();
              if (!over_.load()) SDL_PushEvent(&event);
          }) {}
    ~Closer() {
        over_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> over_{false};
    std::thread thread_;
};

// The loops run interpreted (jit.off): compiled code never looks up, and
// what stops it then is the process's end, shown by the program test.
constexpr const char* kEndless = R"(
    function spin() jit.off() while true do end end
    function ping() return 'pong' end
)";

TEST_F(ScriptWatchdogTest, ACallRunningPastTheTimeLimitIsStoppedNamingTheScript) {
    tamblolua::watchdog::setTimeLimit(5);
    auto host = start(kEndless, "mods/scripts/endless.lua");
    ASSERT_TRUE(host->lua);
    EXPECT_EQ(host->call("spin", list({})), rt::Dynamic(TambloLua::Function_Continue));
    EXPECT_TRUE(traced("\"mods/scripts/endless.lua\": a call ran past 5 s and was stopped"));
    // The script goes on answering, its hook taken off again.
    EXPECT_EQ(host->call("ping", list({})), rt::Dynamic("pong"));
    EXPECT_FALSE(tamblolua::watchdog::quitRequested());
}

TEST_F(ScriptWatchdogTest, AQuitAskedForWhileAScriptLoopsEndsTheCall) {
    // The close button, as the game's thread finds it from inside the call.
    tamblolua::watchdog::setTimeLimit(1e9);
    tamblolua::watchdog::setQuitProbe(&closeOnThirdLook);
    auto host = start(kEndless, "mods/scripts/endless.lua");
    ASSERT_TRUE(host->lua);
    const rt::Dynamic stopped = host->call("spin", list({}));
    const bool quit = tamblolua::watchdog::quitRequested();
    tamblolua::watchdog::clearQuit();
    EXPECT_EQ(stopped, rt::Dynamic(TambloLua::Function_Continue));
    EXPECT_TRUE(quit);
    EXPECT_GE(g_probes.load(), 3);
    EXPECT_EQ(host->call("ping", list({})), rt::Dynamic("pong"));
}

// The game's thread in a long call alternates between game code (a
// callback's body) and the script's own code, each lasting a few of the
// watchdog's looks: the quit probe, which may use the platform, is asked
// only in the script's own parts. (The empty loop lets the interpreter's
// hook, which looks every so many instructions, end the call once quit.)
std::atomic<bool> g_inGameCode{false};
std::atomic<int> g_probesInGameCode{0};
void waitForLooks() {
    for (const int from = g_readings.load(); g_readings.load() < from + 3;) std::this_thread::yield();
}
int gameCodeAWhile(lua_State*) {
    const tamblolua::watchdog::GameCode away;
    g_inGameCode.store(true);
    waitForLooks();
    g_inGameCode.store(false);
    return 0;
}
int scriptCodeAWhile(lua_State*) {
    waitForLooks();
    return 0;
}
bool closeOnThirdLookOutsideGameCode() {
    if (g_inGameCode.load()) ++g_probesInGameCode;
    return ++g_probes >= 3;
}

TEST_F(ScriptWatchdogTest, TheQuitProbeIsNotAskedWhileALongCallRunsGameCode) {
    tamblolua::watchdog::setTimeLimit(1e9);
    g_probes.store(0);
    tamblolua::watchdog::setQuitProbe(&closeOnThirdLookOutsideGameCode);
    auto host = start(R"(
        function spin() jit.off() while true do gameCode() scriptCode() for i = 1, 20000 do end end end
        function ping() return 'pong' end
    )",
                      "mods/scripts/alternating.lua");
    ASSERT_TRUE(host->lua);
    lua_register(host->lua, "gameCode", &gameCodeAWhile);
    lua_register(host->lua, "scriptCode", &scriptCodeAWhile);
    EXPECT_EQ(host->call("spin", list({})), rt::Dynamic(TambloLua::Function_Continue));
    EXPECT_TRUE(tamblolua::watchdog::quitRequested());
    tamblolua::watchdog::clearQuit();
    EXPECT_GE(g_probes.load(), 3);
    EXPECT_EQ(g_probesInGameCode.load(), 0);
    EXPECT_EQ(host->call("ping", list({})), rt::Dynamic("pong"));
}

// The close button reaches SDL's queue while the game's thread is held in
// the script and takes in no events: the watchdog finds it there, the hook
// ends the call, and the event stays queued for the frame loop to quit by.
TEST_F(ScriptWatchdogTest, ACloseRequestQueuedWhileAScriptLoopsEndsTheCall) {
    const std::pair<const char*, SDL_Event> cases[] = {{"quit", quitEvent()}, {"window close", windowCloseEvent()}};
    watchSdl();
    auto host = start(kEndless, "mods/scripts/endless.lua");
    ASSERT_TRUE(host->lua);
    for (const auto& [name, event] : cases) {
        SCOPED_TRACE(name);
        rt::Dynamic stopped;
        {
            const Closer closer(event);
            stopped = host->call("spin", list({}));
        }
        EXPECT_EQ(stopped, rt::Dynamic(TambloLua::Function_Continue));
        EXPECT_TRUE(tamblolua::watchdog::quitRequested());
        SDL_Event queued[4];
        const int n = SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, event.type, event.type);
        ASSERT_EQ(n, 1);
        if (event.type == SDL_WINDOWEVENT) {
            EXPECT_EQ(queued[0].window.event, SDL_WINDOWEVENT_CLOSE);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        tamblolua::watchdog::clearQuit();
        EXPECT_EQ(host->call("ping", list({})), rt::Dynamic("pong"));
    }
}

// Only a close request ends a long call: other events queued meanwhile
// (a key, a window moved) leave it running until the time limit.
TEST_F(ScriptWatchdogTest, OtherEventsQueuedWhileAScriptLoopsLeaveItRunning) {
    watchSdl();
    tamblolua::watchdog::setTimeLimit(2000);
    auto host = start(kEndless, "mods/scripts/endless.lua");
    ASSERT_TRUE(host->lua);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&moved), 1);
    EXPECT_EQ(host->call("spin", list({})), rt::Dynamic(TambloLua::Function_Continue));
    EXPECT_TRUE(traced("a call ran past 2000 s and was stopped"));
    EXPECT_FALSE(tamblolua::watchdog::quitRequested());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 2);
}

// Compiled code never looks at the hook: a close request seen while such a
// loop runs takes the way a signal takes, the process's end a second (of
// the watchdog's clock) later. The loop runs in a child process; the
// watchdog is started there again, as forking keeps no threads.
class ScriptWatchdogDeathTest : public ScriptWatchdogTest {};

TEST_F(ScriptWatchdogDeathTest, ACloseRequestWhileACompiledLoopRunsEndsTheProcess) {
    auto host = start("function spin() while true do end end\n", "mods/scripts/endless.lua");
    ASSERT_TRUE(host->lua);
    tamblolua::watchdog::stop();
    EXPECT_EXIT(
        {
            // Only ends a child the watchdog never ends.
            alarm(120);
            watchSdl();
            tamblolua::watchdog::setExitAction(nullptr);
            tamblolua::watchdog::start();
            const Closer closer(quitEvent());
            host->call("spin", list({}));
            std::fputs("the call returned\n", stderr);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "A script did not return; the game ends without it");
}

TEST(ContainedPaths, ResolvedWithEveryLinkFollowed) {
    contenttest::GameFolder folder("contained_paths");
    const fs::path outside = folder.root() / "elsewhere";
    fs::create_directories(outside);
    fs::create_directories("mods/a");
    fs::create_directories("assets");
    fs::create_directory_symlink(outside, "mods/a/out");
    fs::create_directory_symlink("../../assets", "mods/a/in");
    fs::create_symlink("loop2", "mods/a/loop1");
    fs::create_symlink("loop1", "mods/a/loop2");
    fs::create_symlink(outside / "x", "mods/a/dangling");
    const std::pair<std::string, bool> cases[] = {
        {"mods/a/file.txt", true},
        {"mods/a/new/deeper/file.txt", true},
        {"mods/a/in/file.txt", true},
        {"mods/a/out", false},
        {"mods/a/out/file.txt", false},
        {"mods/a/out/../a/file.txt", false}, // ".." is refused as written
        {"mods/a/loop1", false},
        {"mods/a/dangling", false},
        {"mods/a/dangling/below.txt", false},
        {"mods", false},
        {"mods/", false},
        {"data/file.txt", false},
        {fs::absolute("mods/a/file.txt").string(), true},
        {(outside / "file.txt").string(), false},
        {"mods/a\\b", false},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(platform::staysInsideGameFolders(path), inside) << path;
}

} // namespace

} // namespace scriptsandboxtest
