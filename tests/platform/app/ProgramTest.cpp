// Runs the built programs as a player or the build would: the game binary
// (window, frame loop, start-up errors, a song).
// The walks through the game's screens are in ProgramWalkTest.cpp.
#include "tests/platform/app/ProgramRun.h"

#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "source/CreditsTable.h"
#include "tools/content/DefaultSongs.h"

#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using program::Result;
using program::run;

bool onPath(const std::string& program) {
    return run({"sh", "-c", "command -v " + program}).exitCode == 0;
}

// The game runs with a per-user data folder of its own, so what it saves
// (settings at exit) never reaches the user's.
class GameProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists("./tamblo")) GTEST_SKIP() << "the game binary is not built";
        folder.emplace("tamblo_program_");
    }
    // The script that runs a command on a virtual screen of its own; empty
    // when the test data's folder is not known.
    static fs::path displayScript() {
        const char* data = std::getenv("TAMBLO_TEST_DATA");
        return data ? fs::path(data).parent_path().parent_path() / "scripts" / "virtual-display.sh" : fs::path();
    }

    std::optional<UserDataFolder> folder;
};

TEST_F(GameProgram, HeadlessRunDrawsFramesAndExitsWithZero) {
    Result r = run({"timeout", "120", "./tamblo", "-v"}, {{"TAMBLO_TEST_FRAMES", "30"}, {"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window 1280x720"), std::string::npos) << r.output;
}

// OpenAL reports a device still open when the process ends ("alc_cleanup:
// 1 device not closed"). The title's music is playing when the frames run
// out, so the close meets a live sound too; the library's own log says the
// device did open.
TEST_F(GameProgram, QuittingClosesTheAudioDevice) {
    const program::GameFolder g{fs::current_path(), folder->root, {}};
    g.answeredWarning();
    Result r = run({"timeout", "120", "./tamblo"}, {{"TAMBLO_TEST_FRAMES", "200"},
                                                    {"SDL_VIDEODRIVER", "offscreen"},
                                                    {"ALSOFT_DRIVERS", "null"},
                                                    {"ALSOFT_LOGLEVEL", "3"},
                                                    {"XDG_DATA_HOME", folder->root.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("alcOpenDevice: Created device"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("alc_cleanup"), std::string::npos) << r.output;
}

TEST_F(GameProgram, OpensARealWindowUnderXvfb) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // The X11 driver, not the offscreen one: a real window on a virtual screen.
    Result r = run({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "./tamblo", "-v"},
                   {{"TAMBLO_TEST_FRAMES", "30"}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window 1280x720 on the \"x11\" video driver"), std::string::npos) << r.output;
}

// Ctrl+C in a terminal signals the whole foreground process group. On the
// virtual screen that ./run gives a machine without a display, the game
// must close and leave nothing on the terminal. The interrupt comes once
// the game reports its first state, so its window is open and frames run;
// the game is on the test clock (a script that only ends it, far off) for
// that report.
TEST_F(GameProgram, InterruptOnTheVirtualScreenQuitsQuietly) {
    if (!onPath("Xvfb") || !onPath("xauth")) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(fs::exists(script)) << script;
    const fs::path keys = folder->root / "script.txt";
    std::ofstream(keys) << "1000000 quit\n";

    program::Child child = program::start({script.string(), "./tamblo", "-v"},
                                          {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"},
                                           {"TAMBLO_TEST_SCRIPT", keys.string()}},
                                          true);
    ASSERT_GE(child.pid, 0);

    std::string output;
    char buffer[4096];
    bool interrupted = false;
    // The limit only ends a game that never gets there.
    for (int waited = 0; waited < 3000 && !interrupted; ++waited) {
        pollfd p{child.output, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(child.output, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, size_t(n));
        }
        if (output.find("on the \"x11\" video driver") != std::string::npos && output.find(" state ") != std::string::npos) {
            kill(-child.pid, SIGINT);
            interrupted = true;
        }
    }
    if (!interrupted) kill(-child.pid, SIGKILL);
    const int exitCode = program::finish(child, output);
    ASSERT_TRUE(interrupted) << output;
    EXPECT_EQ(exitCode, 0) << output;
    for (const char* noise : {"XIO", "X connection", "X server"})
        EXPECT_EQ(output.find(noise), std::string::npos) << output;
}

// Whether the process has ended: gone, or a zombie its parent has yet to take.
bool processEnded(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// A song script that loops for ever in onBeatHit (compiled by the JIT, so no
// hook ever runs in it) holds the frame loop; SIGTERM still ends the game,
// measured from the signal to the process's end. The keys reach the first
// free-play song; the signal goes once the loop says it has begun.
TEST_F(GameProgram, SigtermEndsTheGameWhileAScriptNeverReturns) {
    program::GameFolder g{folder->root / "game", folder->root / "data", {}};
    fs::create_directories(g.game / "mods");
    fs::create_directories(g.data);
    for (const char* item : {"tamblo", "assets", "manifest"}) fs::create_symlink(fs::absolute(item), g.game / item);
    g.answeredWarning();
    g.mod("scripts/endless.lua",
          "function onBeatHit() print('the endless loop begins') io.stdout:flush() while true do end end\n");
    const fs::path keys = folder->root / "keys.txt";
    std::ofstream(keys) << "100 press Return\n200 press Return\n360 press Return\n540 press Return\n100000 quit\n";

    program::Child child =
        program::start({"sh", "-c", "cd \"$1\" && exec timeout 600 ./tamblo", "sh", g.game.string()},
                       {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}, {"TAMBLO_NO_DIALOGS", "1"},
                        {"TAMBLO_TEST_FRAMES", ""}, {"TAMBLO_TEST_SCRIPT", keys.string()},
                        {"XDG_DATA_HOME", g.data.string()}, {"LP_NUM_THREADS", "0"}});
    ASSERT_GE(child.pid, 0);
    std::string output;
    char buffer[4096];
    bool looping = false;
    // The limit only ends a game that never gets there.
    for (int waited = 0; waited < 6000 && !looping; ++waited) {
        pollfd p{child.output, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(child.output, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, size_t(n));
        }
        looping = output.find("the endless loop begins") != std::string::npos;
    }
    if (!looping) kill(child.pid, SIGKILL);
    ASSERT_TRUE(looping) << output;

    // `timeout` hands the game its own pid through exec, so the child is the game.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    // The game's output is taken in meanwhile, to tell that it said it ends.
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(); };
    bool ended = false;
    double said = -1;
    while (!ended && since() < 300) {
        pollfd p{child.output, POLLIN, 0};
        if (poll(&p, 1, 5) > 0) {
            const ssize_t n = read(child.output, buffer, sizeof buffer);
            if (n > 0) output.append(buffer, size_t(n));
        }
        if (said < 0 && output.find("the game ends") != std::string::npos) said = since();
        ended = processEnded(child.pid);
    }
    if (!ended) kill(child.pid, SIGKILL);
    program::finish(child, output);
    EXPECT_TRUE(ended) << output;
    EXPECT_GE(said, 0) << "the game ended without saying a script held it\n" << output;
}

TEST_F(GameProgram, StartUpErrorPrintsItsTextAndExitsWithMinusOne) {
    Result r = run({"./tamblo", "--window-width=abc"}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.exitCode, 255) << r.output;  // -1 as the process sees it
    EXPECT_NE(r.output.find("Invalid window argument \"--window-width=abc\""), std::string::npos) << r.output;
}

// A test script the game cannot read stops the start with the line at fault,
// as a bad command line does.
TEST_F(GameProgram, TestScriptErrorsStopTheStartWithTheirLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c : {Case{"10 press Return\n20 jump\n", "Test script line 2: no step \"jump\""},
                          Case{"# keys\n\nx press Return\n", "Test script line 3: no frame number"},
                          Case{"0 quit\n", "Test script line 1: no frame number"},
                          Case{"5 press NoSuchKey\n", "Test script line 1: no key \"NoSuchKey\""},
                          Case{"5 shot\n", "Test script line 1: no picture path"},
                          Case{"on PlayState press Return\n", "Test script line 1: a key on a state goes down and up"}}) {
        const fs::path script = folder->root / "script.txt";
        std::ofstream(script) << c.script;
        Result r = run({"timeout", "120", "./tamblo"},
                       {{"SDL_VIDEODRIVER", "offscreen"}, {"TAMBLO_NO_DIALOGS", "1"}, {"TAMBLO_TEST_SCRIPT", script.string()}});
        EXPECT_EQ(r.exitCode, 255) << c.script << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << r.output;
    }
    Result missing = run({"timeout", "120", "./tamblo"}, {{"SDL_VIDEODRIVER", "offscreen"}, {"TAMBLO_NO_DIALOGS", "1"},
                                                        {"TAMBLO_TEST_SCRIPT", (folder->root / "none.txt").string()}});
    EXPECT_EQ(missing.exitCode, 255) << missing.output;
    EXPECT_NE(missing.output.find("Cannot read the test script"), std::string::npos) << missing.output;
}

// A walk whose picture is not what its checks expect fails naming the
// frame and the picture it kept, so a person can look at what was shown.
TEST_F(GameProgram, AWrongPictureFailsWithItsFrameAndTheKeptPicture) {
    std::vector<std::string> failures;
    {
        ::testing::TestPartResultArray results;
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        program::runWalk({"wrong-picture",
                          {},
                          "",
                          {{60, "title", "TitleState",
                            [](const program::Picture& p) {
                                EXPECT_GT(program::lit(p, 0, 0, 1280, 720), 1280 * 720) << "a screen brighter than it can be";
                            }}}},
                         folder->root);
        for (int i = 0; i < results.size(); ++i)
            if (results.GetTestPartResult(i).failed()) failures.push_back(results.GetTestPartResult(i).message());
    }
    ASSERT_EQ(failures.size(), 1u);
    const std::string kept = fs::absolute("test-artefacts/wrong-picture-title.frame60.png").string();
    EXPECT_NE(failures[0].find("a screen brighter than it can be"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("at frame 60"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find(kept), std::string::npos) << failures[0];
    EXPECT_TRUE(program::readPicture(kept)) << "the picture is kept where the message says";
}

TEST_F(GameProgram, WindowFromTheGamesAttributesAndTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char* size;
    };
    for (const Case& c : {Case{{}, "window 1280x720 "}, Case{{"--window-width=800"}, "window 800x720 "}}) {
        std::vector<std::string> argv = {"timeout", "120", "./tamblo", "-v"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Result r = run(argv, {{"TAMBLO_TEST_FRAMES", "5"}, {"SDL_VIDEODRIVER", "offscreen"}});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.size), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("window title \"QXT Orbelune\""), std::string::npos) << r.output;
    }
}

TEST_F(GameProgram, MissingManifestsStopTheStartWithTheirPath) {
    const fs::path empty = folder->root / "empty";
    fs::create_directories(empty);
    const std::string game = fs::absolute("./tamblo").string();
    Result r = run({"sh", "-c", "cd \"$1\" && exec \"$2\"", "sh", empty.string(), game},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"TAMBLO_NO_DIALOGS", "1"}});
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("Cannot read asset manifest \"./manifest/videos.json\""), std::string::npos) << r.output;
}

// The running program's first screen, the first run's warning, on the test
// clock: the counter's text in the top-left corner over black.
TEST_F(GameProgram, ScreenshotOfTheRunningProgram) {
    program::runWalk({"running-program",
                      [](program::GameFolder& g) { fs::remove_all(g.data / "mosswick99"); },
                      "",
                      {{60, "start", "FlashingState",
                        [](const program::Picture& p) {
                            EXPECT_EQ(p.width(), 1280);
                            EXPECT_GT(program::lit(p, 0, 0, 200, 50), 20) << "no counter text in the top-left corner";
                        }}}},
                     folder->root);
}

// The editor chooser reached from the main menu's editor key, then the week
// editor it opens first, and its free-play page reached with the "Freeplay"
// button at the bottom's middle.
TEST_F(GameProgram, ScreenshotsOfTheEditorChooserAndBothWeekEditorPages) {
    auto lightIn = [](const program::Picture& p, int x, int y, int w, int h) {
        return program::count(p, x, y, w, h, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; });
    };
    program::runWalk({"editor-chooser",
                      {},
                      "100 press Return\n200 press Return\n360 press 7\n480 press Return\n640 click 640 660\n",
                      {{470, "chooser", "MasterEditorMenu",
                        [&](const program::Picture& p) {
                            EXPECT_GT(program::lit(p, 90, 340, 560, 80), 20000) << "the highlighted editor's name";
                            EXPECT_GT(lightIn(p, 200, 682, 880, 34), 1500) << "the mod directory line in the bar";
                        }},
                       // The story menu's look: the week's background with its
                       // floor across the band, the title image, the pink
                       // track list and the panel at the bottom right.
                       {620, "week", "WeekEditorState",
                        [&](const program::Picture& p) {
                            using program::count, program::near;
                            EXPECT_GT(count(p, 0, 370, 1000, 60, near(0x4A3A3A)), 1000 * 60 * 9 / 10) << "the floor";
                            EXPECT_GT(lightIn(p, 480, 480, 320, 70), 3000) << "the week's title image";
                            EXPECT_GT(count(p, 90, 555, 200, 110, near(0xE55777)), 1500) << "the track list";
                            EXPECT_GT(count(p, 1030, 370, 250, 350, near(0x4E5666)), 250 * 350 / 2) << "the panel";
                            EXPECT_GT(program::lit(p, 1000, 10, 280, 40), 800) << "the display name";
                        }},
                       // The songs over the background tinted with the first
                       // song's colour (146, 113, 253): the selected row bright,
                       // the next one dimmed; the panel right of the middle.
                       {800, "freeplay", "WeekEditorFreeplayState",
                        [&](const program::Picture& p) {
                            using program::count, program::near;
                            EXPECT_GT(count(p, 600, 200, 300, 100, near(0x8466E5, 40)), 300 * 100 * 8 / 10) << "the tint";
                            const int first = lightIn(p, 90, 350, 340, 60), second = lightIn(p, 110, 505, 230, 60);
                            EXPECT_GT(first, 3000) << "the selected song";
                            EXPECT_LT(second, first / 4) << "the next song dimmed";
                            EXPECT_GT(count(p, 930, 480, 250, 180, near(0x4E5666)), 250 * 180 / 2) << "the panel";
                        }}}},
                     folder->root);
}

// The menu character editor opened from the chooser, the Boyfriend type
// chosen with a click on its box and SPACE pressed: the middle slot shows
// the boyfriend in its confirm pose, fully opaque, on the yellow band.
TEST_F(GameProgram, ScreenshotOfTheMenuCharacterEditorInTheConfirmPose) {
    auto band = [](int r, int g, int b) { return r > 240 && g > 195 && g < 215 && b > 70 && b < 90; };
    program::runWalk({"menu-character-editor",
                      {},
                      "100 press Return\n200 press Return\n360 press 7\n480 press Down\n500 press Return\n"
                      "640 click 116 576\n660 press Space\n",
                      {{664, "confirm", "MenuCharacterEditorState",
                        [&](const program::Picture& p) {
                            EXPECT_GT(program::count(p, 0, 60, 1280, 380, band), 150000) << "the yellow band";
                            EXPECT_GT(program::count(p, 440, 80, 400, 360,
                                                     [&](int r, int g, int b) { return !band(r, g, b); }),
                                      4000)
                                << "the boyfriend drawn opaque in the middle slot";
                        }}}},
                     folder->root);
}

} // namespace

// A song with a global script that makes four sprites, reached as a player
// does: ENTER through the title, the menu and free play starts the first
// song. The script hides the notes, receptors and HUD furniture so that
// only the stage, the characters and its sprites show: a magenta wall
// behind the characters, a yellow animated sprite in front, a dark green
// square added onto the wall and a cyan square on the HUD camera; then the
// song is left through its pause menu. The one walk the sanitizer run
// keeps: start-up, a song and the exit.
TEST_F(GameProgram, ScreenshotOfScriptSpritesInASong) {
    using program::count;
    auto setUp = [](program::GameFolder& g) {
        // Two frames of the animated sprite, yellow and orange, 120 pixels square.
        std::vector<uint32_t> pixels(240 * 120);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x) pixels[size_t(y * 240 + x)] = x < 120 ? 0xFFFFFF00u : 0xFFFFC000u;
        const std::vector<uint8_t> png = platform::png::encode(240, 120, pixels.data());
        g.mod("images/script_blink.png", std::string(png.begin(), png.end()));
        g.mod("images/script_blink.xml",
              "<TextureAtlas imagePath=\"script_blink.png\">\n"
              "<SubTexture name=\"blink0000\" x=\"0\" y=\"0\" width=\"120\" height=\"120\"/>\n"
              "<SubTexture name=\"blink0001\" x=\"120\" y=\"0\" width=\"120\" height=\"120\"/>\n</TextureAtlas>\n");
        g.mod("scripts/sprites.lua", R"(
function onCreatePost()
    for _, name in ipairs({'notes', 'strumLineNotes', 'healthBar', 'healthBarBG', 'iconP1', 'iconP2',
                           'scoreTxt', 'timeBar', 'timeBarBG', 'timeTxt'}) do
        setProperty(name .. '.visible', false)
    end
    makeLuaSprite('wall', '', 0, 0)
    makeGraphic('wall', 1280, 720, 'FF00FF')
    setScrollFactor('wall', 0, 0)
    scaleObject('wall', 2, 2)
    screenCenter('wall')
    addLuaSprite('wall')
    makeAnimatedLuaSprite('blink', 'script_blink', 420, 150)
    addAnimationByPrefix('blink', 'blink', 'blink', 2)
    setScrollFactor('blink', 0, 0)
    addLuaSprite('blink', true)
    makeLuaSprite('glow', '', 740, 130)
    makeGraphic('glow', 200, 200, '008000')
    setScrollFactor('glow', 0, 0)
    setBlendMode('glow', 'add')
    addLuaSprite('glow', true)
    makeLuaSprite('badge', '', 1080, 420)
    makeGraphic('badge', 200, 200, '00FFFF')
    setObjectCamera('badge', 'hud')
    addLuaSprite('badge', true)
end
)");
    };
    auto check = [](const program::Picture& p) {
        auto near = [](int r, int g, int b, int wr, int wg, int wb) {
            return std::abs(r - wr) < 24 && std::abs(g - wg) < 24 && std::abs(b - wb) < 24;
        };
        auto magenta = [&](int r, int g, int b) { return near(r, g, b, 255, 0, 255); };
        // The game camera's zoom moves sprites fixed on screen towards or
        // away from the centre, so each is looked for in a box around where
        // it stands (above the characters, who stand at the bottom).
        const int yellow = count(p, 250, 0, 450, 400, [&](int r, int g, int b) {
            return near(r, g, b, 255, 255, 0) || near(r, g, b, 255, 192, 0);
        });
        EXPECT_GT(yellow, 6000) << "the animated sprite in front of the wall";
        const int added = count(p, 650, 0, 500, 450, [&](int r, int g, int b) { return near(r, g, b, 255, 128, 255); });
        EXPECT_GT(added, 20000) << "green added onto magenta";
        EXPECT_LT(count(p, 650, 0, 500, 450, [&](int r, int g, int b) { return near(r, g, b, 0, 128, 0); }), 100)
            << "not drawn as it is";
        EXPECT_GT(count(p, 1080, 420, 200, 200, [&](int r, int g, int b) { return near(r, g, b, 0, 255, 255); }), 30000)
            << "the HUD square where the HUD puts it";
        // The wall hides the stage; the characters stand in front of it.
        EXPECT_GT(count(p, 0, 0, 1280, 720, magenta), 1280 * 720 / 3);
        const int below = 1040 * 420 - count(p, 0, 300, 1040, 420, magenta);
        EXPECT_GT(below, 3000) << "characters drawn over the wall (the HUD's own furniture is hidden)";
    };
    // After the picture ENTER pauses the song, UP wraps to the pause menu's
    // last entry and ENTER leaves the song for free play, where the run ends.
    program::runWalk({"script-sprites", setUp,
                      "100 press Return\n200 press Return\n360 press Return\n540 press Return\n"
                      "720 press Return\n760 press Up\n780 press Return\n",
                      {{700, "song", "PlayState", check}, {900, "left", "FreeplayState", {}}}},
                     folder->root);
}

