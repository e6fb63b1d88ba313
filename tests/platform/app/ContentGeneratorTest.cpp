// The content generator: the build runs it once into bin/, where every test
// program starts, so the families it makes are checked in that output; its
// own rules (what it copies, what wins, what it leaves behind, the same bytes
// on every run) are checked on a small run of a few families over a source
// folder made here.
#include "platform/assets/EngineImages.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "source/CreditsTable.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using E = platform::AssetEntry;

platform::Manifest loadManifest(const fs::path& folder, const std::string& name) {
    return platform::Manifest::parse(
        platform::files::readText((folder / "manifest" / (name + ".json")).string()).value_or(""));
}

// Runs the generator with `args`, its output kept in `log`; its exit code,
// or -1 when it could not start or a signal ended it.
int generate(const std::vector<std::string>& args, const fs::path& log) {
    const char* generator = std::getenv("TAMBLO_CONTENT_GENERATOR");
    if (!generator || !*generator) return -1;
    std::vector<std::string> argv = {generator};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const fs::path& path) { return platform::files::readText(path.string()).value_or(""); }

// The build's own run, with no source assets and the game's seven fonts:
// every family's files are listed in the manifest of their library, and
// every listed file is there.
TEST(ContentGenerator, TheBuildsManifestsListEveryFamilysFiles) {
    const fs::path out = ".";
    ASSERT_TRUE(fs::exists(out / "manifest/default.json")) << "the build's content is missing from " << fs::current_path();
    for (const char* library : {"default", "shared", "songs", "videos"}) {
        for (const E& e : loadManifest(out, library).assets) {
            if (!e.path.empty()) {
                EXPECT_TRUE(fs::is_regular_file(out / e.path)) << library << ": " << e.path;
            }
        }
    }

    platform::Manifest def = loadManifest(out, "default");
    EXPECT_EQ(def.name, "default");
    using E = platform::AssetEntry;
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
    // All of them also as the frames of one atlas a form.
    for (std::string atlas : {"popUps", "pixelUI/popUps-pixel"})
        for (std::string ext : {".png", ".xml"}) popUps.insert("assets/images/" + atlas + ext);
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
    // The chart editor's event marker and snap indicator, the companion's
    // hitsounds and the metronome tick.
    std::set<std::string> chartEditor = {"assets/images/eventArrow.png", "assets/images/chart_quant.png",
                                         "assets/images/chart_quant.xml", "assets/sounds/Metronome_Tick.ogg"};
    for (int i = 1; i <= 4; ++i) chartEditor.insert("assets/sounds/GF_" + std::to_string(i) + ".ogg");
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return chartEditor.erase(e.id) > 0; }), 8u);
    // The pixel school yard behind the character editor.
    std::set<std::string> schoolYard = {"assets/images/weeb/weebSky.png", "assets/images/weeb/weebSchool.png",
                                        "assets/images/weeb/weebStreet.png", "assets/images/weeb/weebTrees.png",
                                        "assets/images/weeb/weebTrees.txt"};
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return schoolYard.erase(e.id) > 0; }), 5u);
    // The game's fonts, under the names it asks for.
    std::set<std::string> fonts;
    for (const char* name : {"Pellu64.ttf", "NiseSegaSonic.TTF", "glimmerby_difficult_font.ttf", "pixel.otf",
                             "pixelnes.ttf", "vcr.ttf", "ztfloogn_extrabold.ttf"})
        fonts.insert(std::string("assets/fonts/") + name);
    EXPECT_EQ(std::erase_if(def.assets, [&](const E& e) { return fonts.erase(e.id) > 0 && e.type == "FONT"; }), 7u);
    // Engine resources first, then the generated files by path.
    std::vector<std::string> rest;
    for (const E& e : def.assets) rest.push_back(e.id);
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "pixie/images/ui/button.png", "pixie/images/logo/default.png", "pixie/sounds/beep.ogg",
                        "pixie/sounds/pixie.ogg", "pixie/pixie-ui/img/box.png", "pixie/pixie-ui/img/dropdown_mark.png",
                        "pixie/pixie-ui/img/button_thin.png", "pixie/pixie-ui/img/invis.png",
                        "pixie/pixie-ui/img/hilight.png", "assets/data/introText.txt", "assets/images/alphabet.png",
                        "assets/images/alphabet.xml", "assets/images/checkboxanim.png",
                        "assets/images/checkboxanim.xml", "assets/images/menuBG.png",
                        "assets/sounds/dialogue.ogg", "assets/weeks/week1.json", "assets/weeks/week2.json",
                        "assets/weeks/weekList.txt"}));
    EXPECT_EQ(def.assets[2], (E{"pixie/sounds/beep.ogg", "SOUND", "", "__ASSET__:file___ASSET__pixie_sounds_beep_ogg"}));
    EXPECT_EQ(loadManifest(out, "shared").assets,
              (std::vector<E>{{"assets/shared/music/breakfast.ogg", "MUSIC", "assets/shared/music/breakfast.ogg", ""}}));
    // Each default song's two tracks, and the chart editor's song "test".
    std::vector<E> songs;
    for (const char* song : {"copper-wire", "ember-road", "morning-lane", "test", "tutorial"})
        for (const char* track : {"Inst", "Voices"}) {
            const std::string id = std::string("assets/songs/") + song + "/" + track + ".ogg";
            songs.push_back({id, "MUSIC", id, ""});
        }
    EXPECT_EQ(loadManifest(out, "songs").assets, songs);
    EXPECT_TRUE(loadManifest(out, "videos").assets.empty());
    EXPECT_TRUE(fs::is_directory(out / "mods"));
}

// A run of four cheap families over a source folder with files of its own,
// hidden ones and a link.
TEST(ContentGenerator, CopiesTheSourceItsFilesWinAndTwoRunsWriteTheSameBytes) {
    const fs::path root = fs::temp_directory_path() / ("tamblo_gen_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path src = root / "src", out = root / "out", again = root / "again";
    for (const char* dir : {"images", "shared/music", "songs/tutorial", ".git", "data"}) fs::create_directories(src / dir);
    for (const char* file : {"images/menuBG.png", "images/menuBG.xml", "shared/music/breakfast.ogg",
                             "songs/tutorial/Inst.ogg", ".git/config", "data/introText.txt", "data/.hidden",
                             "images/checkboxanim.png"})
        std::ofstream(src / file) << "x";
    fs::create_symlink("/etc/passwd", src / "data" / "link.txt");
    const std::vector<std::string> families = {"--only", "glyph atlas", "--only", "check box atlas",
                                               "--only", "menu sounds", "--only", "weeks"};
    for (const fs::path& to : {out, again}) {
        std::vector<std::string> args = families;
        args.insert(args.end(), {to.string(), src.string()});
        ASSERT_EQ(generate(args, root / "log.txt"), 0) << readAll(root / "log.txt");
    }

    platform::Manifest def = loadManifest(out, "default");
    EXPECT_EQ(def.name, "default");
    // Engine resources first, then copied and generated files by path, each
    // listed under its own path.
    std::vector<E> expected = {
        {"pixie/images/ui/button.png", "IMAGE", "", "__ASSET__:image___ASSET__pixie_images_ui_button_png"},
        {"pixie/images/logo/default.png", "IMAGE", "", "__ASSET__:image___ASSET__pixie_images_logo_default_png"},
        {"pixie/sounds/beep.ogg", "SOUND", "", "__ASSET__:file___ASSET__pixie_sounds_beep_ogg"},
        {"pixie/sounds/pixie.ogg", "SOUND", "", "__ASSET__:file___ASSET__pixie_sounds_pixie_ogg"}};
    for (const auto& [path, resource] : platform::engine_images::kUiImages) expected.push_back({path, "IMAGE", "", resource});
    for (auto [path, type] : std::vector<std::pair<std::string, std::string>>{
             {"assets/data/introText.txt", "TEXT"},     {"assets/images/alphabet.png", "IMAGE"},
             {"assets/images/alphabet.xml", "TEXT"},    {"assets/images/checkboxanim.png", "IMAGE"},
             {"assets/images/checkboxanim.xml", "TEXT"}, {"assets/images/menuBG.png", "IMAGE"},
             {"assets/images/menuBG.xml", "TEXT"},      {"assets/sounds/cancelMenu.ogg", "SOUND"},
             {"assets/sounds/confirmMenu.ogg", "SOUND"}, {"assets/sounds/dialogue.ogg", "SOUND"},
             {"assets/sounds/dialogueClose.ogg", "SOUND"}, {"assets/weeks/week1.json", "TEXT"},
             {"assets/weeks/week2.json", "TEXT"},       {"assets/weeks/weekList.txt", "TEXT"}})
        expected.push_back({path, type, path, ""});
    EXPECT_EQ(def.assets, expected);
    // The top folder under the source picks the library.
    EXPECT_EQ(loadManifest(out, "shared").assets,
              (std::vector<E>{{"assets/shared/music/breakfast.ogg", "MUSIC", "assets/shared/music/breakfast.ogg", ""}}));
    EXPECT_EQ(loadManifest(out, "songs").assets,
              (std::vector<E>{{"assets/songs/tutorial/Inst.ogg", "MUSIC", "assets/songs/tutorial/Inst.ogg", ""}}));
    EXPECT_TRUE(loadManifest(out, "videos").assets.empty());
    // Copied beside the manifests; hidden files and links stay behind.
    EXPECT_TRUE(fs::exists(out / "assets/images/menuBG.png"));
    EXPECT_FALSE(fs::exists(out / "assets/.git"));
    EXPECT_FALSE(fs::exists(out / "assets/data/.hidden"));
    EXPECT_FALSE(fs::exists(out / "assets/data/link.txt"));
    EXPECT_TRUE(fs::is_directory(out / "mods"));
    // A source file wins over the generated one of the same path.
    EXPECT_EQ(fs::file_size(out / "assets/images/checkboxanim.png"), 1u);
    EXPECT_GT(fs::file_size(out / "assets/images/alphabet.png"), 1000u);

    // Generated content is deterministic: the second run, and the build's
    // own run long before, wrote the same bytes.
    for (const char* file : {"assets/images/alphabet.png", "assets/images/alphabet.xml", "assets/images/checkboxanim.xml",
                             "assets/sounds/dialogue.ogg", "manifest/default.json"}) {
        const std::optional<std::string> first = platform::files::readText((out / file).string());
        ASSERT_TRUE(first) << file;
        EXPECT_TRUE(first == platform::files::readText((again / file).string())) << file;
    }
    for (const char* file : {"assets/images/alphabet.png", "assets/images/alphabet.xml", "assets/images/checkboxanim.xml",
                             "assets/sounds/dialogue.ogg"})
        EXPECT_TRUE(readAll(out / file) == readAll(fs::path(".") / file)) << file;

    // A family the generator does not know is refused before anything is written.
    EXPECT_EQ(generate({"--only", "no such family", (root / "none").string(), src.string()}, root / "log.txt"), 2);
    EXPECT_NE(readAll(root / "log.txt").find("no family \"no such family\""), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "none"));
    fs::remove_all(root);
}

} // namespace
