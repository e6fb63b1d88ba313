// Runs the built programs as a player or the build would: the game binary
// (window, frame loop, start-up errors, a song) and the content generator.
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

TEST(ContentGenerator, WritesAManifestPerLibraryForTheCopiedAssets) {
    const fs::path generator = "../tools/content_generator";
    if (!fs::exists(generator)) GTEST_SKIP() << "the content generator is not built";
    fs::path root = fs::temp_directory_path() / ("tamblo_gen_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::path src = root / "src", out = root / "out";
    for (const char* dir : {"images", "shared/music", "songs/tutorial", ".git", "data"}) fs::create_directories(src / dir);
    for (const char* file : {"images/menuBG.png", "images/menuBG.xml", "shared/music/breakfast.ogg",
                             "songs/tutorial/Inst.ogg", ".git/config", "data/introText.txt", "data/.hidden",
                             "images/checkboxanim.png"})
        std::ofstream(src / file) << "x";
    fs::create_symlink("/etc/passwd", src / "data" / "link.txt");

    Result r = run({generator.string(), out.string(), src.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto load = [&](const char* name) {
        return platform::Manifest::parse(
            platform::files::readText((out / "manifest" / (std::string(name) + ".json")).string()).value_or(""));
    };
    using E = platform::AssetEntry;
    platform::Manifest def = load("default");
    EXPECT_EQ(def.name, "default");
    // The generated charts (one per default song and difficulty) are taken
    // out first; the rest is checked entry by entry.
    size_t charts = 0;
    std::erase_if(def.assets, [&](const E& e) {
        const bool chart = e.id.starts_with("assets/data/") && e.id.ends_with(".json");
        if (chart) {
            EXPECT_EQ(e.type, "TEXT") << e.id;
            ++charts;
        }
        return chart;
    });
    EXPECT_EQ(charts, std::size(content::kDefaultSongs) * std::size(content::kChartDifficulties));
    // So are the note and splash skins: four atlases and four pixel sheets,
    // each in a plain and a hurt form.
    size_t skins = 0;
    std::erase_if(def.assets, [&](const E& e) {
        const bool skin = e.id.find("NOTE_assets") != std::string::npos || e.id.find("oteSplashes") != std::string::npos;
        skins += skin;
        return skin;
    });
    EXPECT_EQ(skins, 12u);
    // So are the generated characters: four files (the death character's
    // among them), their four atlases (picture and description) and four
    // icons.
    size_t characterFiles = 0;
    std::erase_if(def.assets, [&](const E& e) {
        const bool character = e.id.starts_with("assets/characters/") ||
                               e.id.starts_with("assets/images/characters/") || e.id.starts_with("assets/images/icons/");
        characterFiles += character;
        return character;
    });
    EXPECT_EQ(characterFiles, 4u + 4 * 2 + 4);
    // And the play screen's pictures: two bar frames and four stage props.
    size_t playImages = 0;
    std::erase_if(def.assets, [&](const E& e) {
        static const std::set<std::string> names = {"healthBar", "timeBar", "stageback", "stagefront", "stage_light",
                                                    "stagecurtains"};
        const bool image = e.id.starts_with("assets/images/") && e.id.ends_with(".png") &&
                           names.count(e.id.substr(14, e.id.size() - 18));
        playImages += image;
        return image;
    });
    EXPECT_EQ(playImages, 6u);
    // The judgement pop-ups, plain and for pixel stages, and the hit and
    // miss sounds.
    std::set<std::string> popUps = {"assets/sounds/hitsound.ogg", "assets/sounds/missnote1.ogg",
                                    "assets/sounds/missnote2.ogg", "assets/sounds/missnote3.ogg"};
    for (std::string name : {"sick", "good", "bad", "shit", "combo", "num0", "num1", "num2", "num3", "num4", "num5",
                             "num6", "num7", "num8", "num9"}) {
        popUps.insert("assets/images/" + name + ".png");
        popUps.insert("assets/images/pixelUI/" + name + "-pixel.png");
    }
    const size_t popUpFiles = popUps.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return popUps.erase(e.id) > 0; }), popUpFiles);
    // The count-in's three picture sets and four sounds a set, and the
    // lights-out sound.
    std::set<std::string> countIn = {"assets/sounds/Lights_Shut_off.ogg"};
    for (std::string name : {"ready", "set", "go", "ready-2011", "set-2011", "go-2011", "pixelUI/ready-pixel",
                             "pixelUI/set-pixel", "pixelUI/date-pixel"})
        countIn.insert("assets/images/" + name + ".png");
    for (std::string suffix : {"", "-pixel", "-2011"})
        for (std::string name : {"intro3", "intro2", "intro1", "introGo"})
            countIn.insert("assets/sounds/" + name + suffix + ".ogg");
    const size_t countInFiles = countIn.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return countIn.erase(e.id) > 0; }), countInFiles);
    // The title screen's pictures with their layout file, its music, the
    // jingles and the menu sounds (the source's intro text wins over the
    // generated one and stays in the list below).
    std::set<std::string> title = {"assets/images/gfDanceTitle.json", "assets/images/starfall_logo.png",
                                   "assets/music/freakyMenu.ogg", "assets/sounds/confirmMenu.ogg",
                                   "assets/sounds/cancelMenu.ogg"};
    for (std::string atlas : {"logoBumpin", "gfDanceTitle", "titleEnter"})
        for (std::string ext : {".png", ".xml"}) title.insert("assets/images/" + atlas + ext);
    for (std::string jingle : {"Marrow", "Vale", "Kest", "Lyne"}) title.insert("assets/sounds/jingle" + jingle + ".ogg");
    const size_t titleFiles = title.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return title.erase(e.id) > 0; }), titleFiles);
    // The game-over screen's sounds and the pause music.
    std::set<std::string> deathAndPause = {"assets/sounds/qxt_loss_sfx.ogg", "assets/music/gameOver.ogg",
                                           "assets/music/gameOverEnd.ogg", "assets/music/tea-time.ogg"};
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return deathAndPause.erase(e.id) > 0; }), 4u);
    // The older stages' sounds.
    std::set<std::string> stageSounds;
    for (const char* name : {"carPass0", "carPass1", "thunder_1", "thunder_2", "dancerdeath"})
        stageSounds.insert(std::string("assets/sounds/") + name + ".ogg");
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return stageSounds.erase(e.id) > 0 && e.type == "SOUND"; }),
              5u);
    // The main menu's backgrounds, one atlas per entry and the scroll sound
    // (the source's menuBG wins over the generated one and stays below).
    std::set<std::string> menu = {"assets/images/menuBGMagenta.png", "assets/images/menuBGBlue.png",
                                  "assets/images/menuDesat.png",
                                  "assets/sounds/scrollMenu.ogg"};
    for (std::string entry : {"freeplay", "credits", "options"})
        for (std::string ext : {".png", ".xml"}) menu.insert("assets/images/mainmenu/menu_" + entry + ext);
    const size_t menuFiles = menu.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return menu.erase(e.id) > 0; }), menuFiles);
    // The achievements' icon grid and lock.
    std::set<std::string> achievements = {"assets/images/achievementgrid.png", "assets/images/lockedachievement.png"};
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return achievements.erase(e.id) > 0 && e.type == "IMAGE"; }),
              2u);
    // The pixel stage's dark opening and the dialogue box's closing sound.
    std::set<std::string> cutscenes = {"assets/images/weeb/senpaiCrazy.png", "assets/images/weeb/senpaiCrazy.xml",
                                       "assets/sounds/Senpai_Dies.ogg", "assets/sounds/dialogueClose.ogg"};
    const size_t cutsceneFiles = cutscenes.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return cutscenes.erase(e.id) > 0; }), cutsceneFiles);
    // The story menu's lock and arrows, week titles and backgrounds,
    // difficulty pictures, track label and menu characters.
    std::set<std::string> story = {"assets/images/Menu_Tracks.png", "assets/images/storymenu/week1.png",
                                   "assets/images/storymenu/week2.png", "assets/images/menubackgrounds/menu_stage.png",
                                   "assets/images/menubackgrounds/menu_dusk.png"};
    for (std::string ext : {".png", ".xml"}) {
        story.insert("assets/images/campaign_menu_UI_assets" + ext);
        for (std::string atlas : {"Menu_BF", "Menu_Dad", "Menu_GF"})
            story.insert("assets/images/menucharacters/" + atlas + ext);
    }
    for (std::string name : {"easy", "normal", "hard"}) story.insert("assets/images/menudifficulties/" + name + ".png");
    for (std::string name : {"bf", "dad", "gf"}) story.insert("assets/images/menucharacters/" + name + ".json");
    const size_t storyFiles = story.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return story.erase(e.id) > 0; }), storyFiles);
    // The JSON dialogue box's bubble and its three portraits with their files.
    std::set<std::string> dialogueBox = {"assets/images/speech_bubble.png", "assets/images/speech_bubble.xml"};
    for (std::string name : {"bf", "dad", "gf"})
        for (std::string file : {name + ".json", name + "Talk.png", name + "Talk.xml"})
            dialogueBox.insert("assets/images/dialogue/" + file);
    const size_t dialogueBoxFiles = dialogueBox.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return dialogueBox.erase(e.id) > 0; }), dialogueBoxFiles);
    // One icon per person of the credits' own table, and the delay
    // adjuster's music.
    std::set<std::string> creditsFiles = {"assets/music/offsetSong.ogg"};
    for (const credits::BuiltInRow& row : credits::kBuiltInRows)
        if (row.icon) creditsFiles.insert(std::string("assets/images/credits/") + row.icon + ".png");
    EXPECT_EQ(creditsFiles.size(), 23u);
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return creditsFiles.erase(e.id) > 0; }), 23u);
    // The school songs' text dialogue box: bubbles, portraits, hand, face,
    // tunes and clicks.
    std::set<std::string> textBox = {"assets/images/weeb/pixelUI/hand_textbox.png",
                                     "assets/images/weeb/spiritFaceForward.png", "assets/music/Lunchbox.ogg",
                                     "assets/music/LunchboxScary.ogg", "assets/sounds/pixelText.ogg",
                                     "assets/sounds/clickText.ogg", "assets/sounds/ANGRY_TEXT_BOX.ogg"};
    for (std::string atlas : {"pixelUI/dialogueBox-pixel", "pixelUI/dialogueBox-senpaiMad", "pixelUI/dialogueBox-evil",
                              "senpaiPortrait", "bfPortrait"})
        for (std::string ext : {".png", ".xml"}) textBox.insert("assets/images/weeb/" + atlas + ext);
    const size_t textBoxFiles = textBox.size();
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return textBox.erase(e.id) > 0; }), textBoxFiles);
    // Engine resources first, then copied and generated files by path.
    ASSERT_EQ(def.assets.size(), 15u);
    EXPECT_EQ(def.assets[0].id, "pixie/images/ui/button.png");
    EXPECT_EQ(def.assets[1].id, "pixie/images/logo/default.png");
    EXPECT_EQ(def.assets[2], (E{"pixie/sounds/beep.ogg", "SOUND", "", "__ASSET__:file___ASSET__pixie_sounds_beep_ogg"}));
    EXPECT_EQ(def.assets[3].id, "pixie/sounds/pixie.ogg");
    EXPECT_EQ(def.assets[4], (E{"assets/data/introText.txt", "TEXT", "assets/data/introText.txt", ""}));
    EXPECT_EQ(def.assets[5], (E{"assets/images/alphabet.png", "IMAGE", "assets/images/alphabet.png", ""}));
    EXPECT_EQ(def.assets[6], (E{"assets/images/alphabet.xml", "TEXT", "assets/images/alphabet.xml", ""}));
    EXPECT_EQ(def.assets[7].id, "assets/images/checkboxanim.png");
    EXPECT_EQ(def.assets[8].id, "assets/images/checkboxanim.xml");
    EXPECT_EQ(def.assets[9], (E{"assets/images/menuBG.png", "IMAGE", "assets/images/menuBG.png", ""}));
    EXPECT_EQ(def.assets[10], (E{"assets/images/menuBG.xml", "TEXT", "assets/images/menuBG.xml", ""}));
    EXPECT_EQ(def.assets[11], (E{"assets/sounds/dialogue.ogg", "SOUND", "assets/sounds/dialogue.ogg", ""}));
    EXPECT_EQ(def.assets[12], (E{"assets/weeks/week1.json", "TEXT", "assets/weeks/week1.json", ""}));
    EXPECT_EQ(def.assets[13], (E{"assets/weeks/week2.json", "TEXT", "assets/weeks/week2.json", ""}));
    EXPECT_EQ(def.assets[14], (E{"assets/weeks/weekList.txt", "TEXT", "assets/weeks/weekList.txt", ""}));
    EXPECT_EQ(load("shared").assets,
              (std::vector<E>{{"assets/shared/music/breakfast.ogg", "MUSIC", "assets/shared/music/breakfast.ogg", ""}}));
    // Each default song's two tracks; the source folder's own tutorial
    // instrumental wins over the generated one.
    std::vector<E> songs;
    for (const char* song : {"copper-wire", "ember-road", "morning-lane", "tutorial"})
        for (const char* track : {"Inst", "Voices"}) {
            const std::string id = std::string("assets/songs/") + song + "/" + track + ".ogg";
            songs.push_back({id, "MUSIC", id, ""});
        }
    EXPECT_EQ(load("songs").assets, songs);
    EXPECT_EQ(fs::file_size(out / "assets/songs/tutorial/Inst.ogg"), 1u);
    EXPECT_TRUE(load("videos").assets.empty());
    // Copied beside the manifests; hidden files and links stay behind.
    EXPECT_TRUE(fs::exists(out / "assets/images/menuBG.png"));
    EXPECT_FALSE(fs::exists(out / "assets/.git"));
    EXPECT_FALSE(fs::exists(out / "assets/data/link.txt"));
    EXPECT_TRUE(fs::is_directory(out / "mods"));
    // A source file wins over the generated one of the same path.
    EXPECT_EQ(fs::file_size(out / "assets/images/checkboxanim.png"), 1u);
    EXPECT_GT(fs::file_size(out / "assets/images/alphabet.png"), 1000u);

    // A second run writes the same bytes: generated content is deterministic.
    const fs::path again = root / "again";
    r = run({generator.string(), again.string(), src.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* file : {"assets/images/alphabet.png", "assets/images/alphabet.xml", "assets/images/checkboxanim.xml",
                             "assets/sounds/dialogue.ogg", "manifest/default.json"}) {
        const std::optional<std::string> first = platform::files::readText((out / file).string());
        ASSERT_TRUE(first) << file;
        EXPECT_TRUE(first == platform::files::readText((again / file).string())) << file;
    }
    fs::remove_all(root);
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

