// Scripts steering the song on a running play screen with sound: leaving
// for the menus (fade on the top camera, menu music at once, flags reset,
// no song end), loading another chart (the difficulty's file, silence at
// once, errors before anything changes), the song's dialogue files (mods
// first, the fallbacks, broken and empty files, the nesting limit) and
// video cut-scenes. The count-in is held by a recording host, so each of
// its calls is counted and the screen stays.
#include "ScriptPlayFixture.h"
#include "ScriptTestHost.h"
#include "VideoPlayback.h"

#include "pixie/PxCamera.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "source/CoolUtil.h"
#include "source/CustomFadeTransition.h"
#include "source/DialogueBoxVelkin.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/vlc/VlcBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using playtest::ScriptTestHost;

// Runs script calls on a live play screen and reads back what they did to the screen, the static
// song state, the sound front end and the messages shown. A recording host is put on the screen
// before set-up and answers the count-in and song-end hooks, so requests are counted while the
// song waits. Tests that need a playing song release the count-in through startTheSong(), and
// tests that leave the screen step frames until another state is current. Scores, playlist, flags
// and the video bitmap are static and outlive a screen, which is why set-up and tear-down replace
// them.
class ScriptSong : public playtest::AudibleScriptPlayTest {
protected:
    void SetUp() override {
        Highscore::songScores = rt::make<rt::Map>();
        // Must be assigned before the base set-up runs, because the screen asks for its first
        // count-in there. That request is already recorded when a test body begins.
        beforeSetUp = [this](PlayState& screen) {
            held = ScriptTestHost::holdCountdown(screen);
            // The song end is counted but stopped, so a test can reach it without the screen going
            // on to scores or menus.
            held->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
        };
        AudibleScriptPlayTest::SetUp();
        // The screen came in without its fades; the way out fades as in the game.
        PxTransitionableState::skipNextTransIn = false;
        exec("luaDebugMode = true");
    }
    // The bitmap is static and a test may leave it open, so it is disposed while the play screen
    // still exists. The song flags and lists follow once the screen is gone.
    void TearDown() override {
        held = nullptr;
        if (PxVideo::vlcBitmap) PxVideo::vlcBitmap->dispose();
        PxVideo::vlcBitmap = nullptr;
        AudibleScriptPlayTest::TearDown();
        PlayState::chartingMode = PlayState::changedDifficulty = false;
        PlayState::storyPlaylist = rt::make<rt::Array>();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
    }

    // A borrowed pointer to the running state, for comparing and casting; the game keeps the
    // ownership.
    PxState* current() const { return world.game->_state.get(); }
    template <class T>
    bool switchedTo() {
        // Steps one frame at a time and gives up after 120, so a switch that does not come fails
        // the test instead of hanging it.
        for (int i = 0; i < 120 && !dynamic_cast<T*>(current()); ++i) frames(1);
        return dynamic_cast<T*>(current()) != nullptr;
    }
    // Compares the loaded sound itself with what the menu key resolves to, so other music that
    // happens to play does not pass.
    static bool menuMusicPlays() {
        return PxG::sound->music && PxG::sound->music->get_playing() &&
               PxG::sound->music->_sound == Paths::music(std::string("freakyMenu"));
    }
    // The error a call raises in the script, or "" when it raised none.
    std::string errorOf(const std::string& code) {
        // pcall gives true, or false and the error; select(2, ...) picks the error. On success
        // there is no second value, which becomes nil and then "". Statements in code after the
        // failing call do not run.
        return eval("select(2, pcall(function() " + code + " end)) or ''").toString();
    }
    // Lets the count-in go, then starts the song: music and vocals play.
    void startTheSong() {
        // With its answer erased the host no longer stops the hook, so this startCountdown() goes
        // through. Skipping the countdown lets two frames be enough for music and vocals to play.
        held->answers.erase("onStartCountdown");
        s->skipCountdown = true;
        s->startCountdown();
        frames(2);
        ASSERT_TRUE(PxG::sound->music && PxG::sound->music->get_playing());
        ASSERT_TRUE(s->vocals && s->vocals->get_playing());
    }

    // Starts at 1 in a test body, since set-up has asked once; a further count-in makes it 2.
    int countdowns() const { return held->count("onStartCountdown"); }
    int ends() const { return held->count("onEndSong"); }

    // Shared with the hook set in SetUp and released first in TearDown.
    rt::Ref<ScriptTestHost> held;
};

// --- leaving for the menus -------------------------------------------------------------------------

TEST_F(ScriptSong, ExitSongFadesOnTheTopCameraToFreePlayWithMenuMusicAtOnce) {
    // Both flags start true so that their reset can be seen, and the score is not zero so that a
    // stored one would show up below.
    PlayState::chartingMode = PlayState::changedDifficulty = true;
    s->songScore = 5000;
    exec("exitSong(); after = true");
    EXPECT_EQ(eval("after"), rt::Dynamic(true)) << "code after the call still runs";
    EXPECT_TRUE(menuMusicPlays());
    EXPECT_TRUE(PxG::sound->music->looped);
    EXPECT_DOUBLE_EQ(PxG::sound->music->get_volume(), 1);
    EXPECT_FALSE(PlayState::chartingMode || PlayState::changedDifficulty);
    EXPECT_TRUE(s->transitioning);

    // The fade opens as a sub-state on the next frame; until it is over, the play screen stays
    // current.
    frames(1);
    auto* fade = dynamic_cast<CustomFadeTransition*>(s->subState.get());
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->transBlack->get_cameras());
    EXPECT_EQ(fade->transBlack->get_cameras()->at(0), s->camOther.get());
    EXPECT_EQ(current(), s.get()) << "the switch waits for the fade";
    EXPECT_TRUE(switchedTo<FreeplayState>());
    // No song end: no hook, no score.
    EXPECT_EQ(ends(), 0);
    // The score table was emptied in SetUp, so 0 here means that the 5000 points were not stored.
    EXPECT_EQ(Highscore::getScore("Tutorial", 1), 0);
}

TEST_F(ScriptSong, ExitSongWithoutTransitionGoesToTheStoryMenuOnTheNextFrame) {
    // Story mode picks the story menu as the destination, where the test above ends in free play.
    // Two songs are left in the playlist to show that leaving does not consume one.
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic("a"), rt::Dynamic("b")});
    exec("exitSong(true)");
    // The argument true skips the fade: no camera is set for it and the way out is marked as
    // skipped, so a single frame completes the switch.
    EXPECT_EQ(CustomFadeTransition::nextCamera, nullptr);
    EXPECT_TRUE(PxTransitionableState::skipNextTransOut);
    EXPECT_TRUE(menuMusicPlays());
    frames(1);
    EXPECT_TRUE(dynamic_cast<StoryMenuState*>(current()));
    EXPECT_FALSE(s->subState) << "no fade";
    EXPECT_EQ(PlayState::storyPlaylist->length(), 2) << "story progress stays";
    EXPECT_EQ(ends(), 0);
}

// --- another chart -----------------------------------------------------------------------------------

TEST_F(ScriptSong, LoadSongReloadsTheCurrentChartAndSilencesTheSongAtOnce) {
    startTheSong();
    rt::Ref<Song> before = PlayState::SONG;
    // Keeps hold of the sound that is playing now, so the checks after the call look at this one
    // whatever the front end holds by then.
    PxSound* music = PxG::sound->music.get();
    // Both start true and part ways: the load turns persistentUpdate off but must leave story mode
    // on.
    PlayState::isStoryMode = true;
    s->persistentUpdate = true;
    exec("loadSong()");
    // A different object with the same name and speed shows that the chart was read again and not
    // just kept.
    ASSERT_NE(PlayState::SONG, before);
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_EQ(PlayState::SONG->speed, before->speed);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_FALSE(s->persistentUpdate);
    EXPECT_FALSE(music->get_playing());
    EXPECT_EQ(music->get_volume(), 0);
    EXPECT_FALSE(s->vocals->get_playing());
    EXPECT_EQ(s->vocals->get_volume(), 0);
    EXPECT_TRUE(PlayState::isStoryMode);
    // A new play screen comes after the fade.
    for (int i = 0; i < 120 && current() == s.get(); ++i) frames(1);
    EXPECT_TRUE(dynamic_cast<PlayState*>(current()));
    // Being a play screen is not enough, as the old one is too. The fixture still holds the old
    // screen, so a new one cannot have its address.
    EXPECT_NE(current(), s.get());
}

// Difficulty 2 selects the chart "tutorial-hard". The comparison with the plain chart proves that
// the two speeds differ, without which the first check would say nothing.
TEST_F(ScriptSong, LoadSongReadsTheDifficultysChartAndMakesItCurrent) {
    exec("loadSong('tutorial', 2)");
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->speed, Song::loadFromJson("tutorial-hard", "tutorial")->speed);
    EXPECT_NE(PlayState::SONG->speed, Song::loadFromJson("tutorial", "tutorial")->speed);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
}

// Runs every bad call on a playing song and checks after each that chart, difficulty, music and
// screen are as before. This holds if loadSong reads the new chart before it touches any of them.
TEST_F(ScriptSong, AChartThatCannotBeReadRaisesBeforeAnythingChanges) {
    const std::string song = "script-song-broken-chart";
    write("mods/data/" + song + "/" + song + ".json", R"({"song": {"song": "x", )");
    // The fourth entry has an empty name, so index 3 is in range and gets as far as the file
    // lookup, while 7 and -2 fail on the index.
    CoolUtil::difficulties = {"Easy", "Normal", "Hard", ""};
    startTheSong();
    rt::Ref<Song> before = PlayState::SONG;
    s->persistentUpdate = true;
    struct Case {
        std::string code;
        const char* says;
    };
    // Besides unknown and broken charts, the cases cover a path that climbs out, indexes on both
    // sides of the range, 0/0 (not a number) and a table in place of a number.
    const Case cases[] = {
        {"loadSong('no-such-song')", "no such file"},
        {"loadSong('" + song + "')", "Invalid JSON"},
        {"loadSong('../../outside', 1)", "no such file"},
        {"loadSong('tutorial', 7)", "no difficulty 7"},
        {"loadSong('tutorial', -2)", "no difficulty -2"},
        {"loadSong('tutorial', 0/0)", "no difficulty"},
        {"loadSong('tutorial', 3)", "no such file"}, // a difficulty named "" has no chart "tutorial-"
        {"loadSong('tutorial', {})", "no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        exec("after = nil");
        // The assignment stands behind the call in the same function, so after stays nil when the
        // call raises.
        const std::string error = errorOf(c.code + "; after = true");
        EXPECT_NE(error.find("loadSong: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(eval("after").isNull()) << "the error ends the script function";
        EXPECT_EQ(PlayState::SONG, before);
        EXPECT_EQ(PlayState::storyDifficulty, 1);
        EXPECT_TRUE(s->persistentUpdate);
        EXPECT_TRUE(PxG::sound->music->get_playing());
        EXPECT_FALSE(s->subState);
    }
    EXPECT_TRUE(playtest::PlayWorld::traced("Song.loadFromJson: refused"));
    // A switch could be pending without showing yet; three more frames would bring it out.
    frames(3);
    EXPECT_EQ(current(), s.get());
    // The file goes first, because remove() deletes a folder only when it is empty.
    std::filesystem::remove("mods/data/" + song + "/" + song + ".json");
    std::filesystem::remove("mods/data/" + song);
}

// --- dialogue files ----------------------------------------------------------------------------------

TEST_F(ScriptSong, DialogueFilesAreLookedUpInTheModsThenTheAssets) {
    // The folder comes from the song's name in path form: "My Song" is looked up under "my-song".
    // Both files have the same name but different texts, so the text tells which one was read.
    PlayState::SONG->song = "My Song";
    const std::string mods = write("mods/data/my-song/intro.json", R"({"dialogue": [{"portrait": "bf", "text": "from the mods"}]})");
    const std::string assets = write("assets/data/my-song/intro.json", R"({"dialogue": [{"portrait": "bf", "text": "from the game"}]})");

    exec("startDialogue('intro', 'tea-time')");
    EXPECT_TRUE(showing("Trying to load dialogue: mods/data/my-song/intro.json"));
    EXPECT_TRUE(showing("Successfully loaded dialogue"));
    ASSERT_TRUE(s->velkinDialogue);
    EXPECT_EQ(s->velkinDialogue->dialogueList.field("dialogue").asArray()->get(0).field("text"),
              rt::Dynamic("from the mods"));
    EXPECT_TRUE(PxG::sound->music && PxG::sound->music->_sound == Paths::music(std::string("tea-time")))
        << "the box plays the music key";
    EXPECT_EQ(countdowns(), 1) << "only set-up's";

    // The box closed by hand, the mods' file gone: the game's own.
    s->remove(s->velkinDialogue.get(), true);
    // Cleared by hand so that the next check can be met only by a newly opened box.
    s->velkinDialogue = nullptr;
    std::filesystem::remove(mods);
    exec("startDialogue('intro')");
    EXPECT_TRUE(showing("Trying to load dialogue: assets/data/my-song/intro.json"));
    ASSERT_TRUE(s->velkinDialogue);
    EXPECT_EQ(s->velkinDialogue->dialogueList.field("dialogue").asArray()->get(0).field("text"),
              rt::Dynamic("from the game"));
    s->remove(s->velkinDialogue.get(), true);
    s->velkinDialogue = nullptr;

    // Neither file: the count-in, or the song end when the song is ending.
    std::filesystem::remove(assets);
    // With both files gone the request falls through to the count-in, taking the count from 1 to
    // 2. Once endingSong is set, the same call goes to the song end and the count stays at 2.
    exec("startDialogue('intro')");
    EXPECT_TRUE(showing("Dialogue file not found"));
    EXPECT_FALSE(s->velkinDialogue);
    EXPECT_EQ(countdowns(), 2);
    s->endingSong = true;
    exec("startDialogue('intro')");
    EXPECT_EQ(countdowns(), 2);
    EXPECT_EQ(ends(), 1);
    std::filesystem::remove("mods/data/my-song");
    std::filesystem::remove("assets/data/my-song");
}

// Separates three outcomes: a file without lines is reported and starts nothing, a file that is
// not JSON raises in the script, and a name outside the folders acts like a missing file and
// starts the count-in.
TEST_F(ScriptSong, EmptyBrokenAndOutsideDialogueFiles) {
    // The song takes the test's name, so its folder is the test's own and can be removed whole at
    // the end.
    const std::string song = testing::UnitTest::GetInstance()->current_test_info()->name();
    PlayState::SONG->song = song;
    const std::string folder = "mods/data/" + Paths::formatToSongPath(song) + "/";
    write(folder + "empty.json", R"({"dialogue": []})");
    write(folder + "none.json", R"({"lines": [{"text": "x"}]})");
    write(folder + "broken.json", R"({"dialogue": [{"text": )");
    write("../outside.json", R"({"dialogue": [{"text": "private"}]})");

    // No lines: reported, and nothing starts.
    for (const char* name : {"empty", "none"}) {
        SCOPED_TRACE(name);
        // Messages stay on screen between calls; without clearing, the first file's message would
        // satisfy the check for the second.
        s->luaDebugGroup->clear();
        exec(std::string("startDialogue('") + name + "')");
        EXPECT_TRUE(showing("Your dialogue file is badly formatted!"));
        EXPECT_FALSE(showing("Successfully loaded dialogue"));
        EXPECT_FALSE(s->velkinDialogue);
        EXPECT_EQ(countdowns(), 1);
    }

    // Not JSON: the script function ends there, the song goes on.
    exec("after = nil");
    const std::string error = errorOf("startDialogue('broken'); after = true");
    EXPECT_NE(error.find("startDialogue: "), std::string::npos) << error;
    EXPECT_NE(error.find("Invalid JSON"), std::string::npos) << error;
    EXPECT_TRUE(eval("after").isNull());
    EXPECT_FALSE(s->velkinDialogue || s->inCutscene);
    EXPECT_EQ(countdowns(), 1);
    frames(2);
    EXPECT_EQ(current(), s.get());

    // A name leaving the game folders counts as missing.
    exec("startDialogue('../../../../outside')");
    EXPECT_TRUE(showing("Dialogue file not found"));
    EXPECT_FALSE(s->velkinDialogue);
    // From mods/data/ and the song's folder, three steps up reach the working folder and the
    // fourth leaves it, where outside.json does exist. The count-in going from 1 to 2 shows that
    // it was treated as missing.
    EXPECT_EQ(countdowns(), 2);
    std::filesystem::remove_all(folder);
}

TEST_F(ScriptSong, AMissingDialogueFromTheCountInStopsAtTheNestingLimit) {
    // Each count-in asks for a dialogue, whose absence starts the count-in.
    rt::Ref<TambloLua> looping = start("looping", R"(
        depth = 0
        function onStartCountdown()
            depth = depth + 1
            local ok, err = pcall(startDialogue, 'no-such-dialogue')
            if not ok then failed = err end
            return Function_Stop
        end
        function get(name) return _G[name] end
    )");
    // Goes round through hook, startDialogue, missing file and count-in again until the dispatch
    // limit raises an error. The innermost pcall catches it, and the outer levels then return one
    // by one.
    s->startCountdown();
    EXPECT_EQ(looping->call("get", codeArg("depth")), rt::Dynamic(double(PlayState::kMaxLuaDispatchDepth)));
    EXPECT_NE(looping->call("get", codeArg("failed")).toString().find("too deeply"), std::string::npos);
    // The recording host hears the hook at each level as well, on top of the one request from
    // set-up.
    EXPECT_EQ(countdowns(), 1 + PlayState::kMaxLuaDispatchDepth);
    frames(3);
    EXPECT_EQ(current(), s.get());
}

// --- videos ----------------------------------------------------------------------------------------

TEST_F(ScriptSong, AVideoPlaysThenTheCountInStarts) {
    const std::string name = std::string("script_song_") + testing::UnitTest::GetInstance()->current_test_info()->name();
    // Copies a real small video under a name of the test's own, since playback has to run to its
    // end.
    std::ifstream bars(videotest::kSmallBars, std::ios::binary);
    write("mods/videos/" + name + ".mp4", std::string(std::istreambuf_iterator<char>(bars), {}));

    exec("startVideo('" + name + "')");
    rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(s->inCutscene);
    // The count-in has to wait for the video: still 1 here, and exactly 2 once it has ended.
    EXPECT_EQ(countdowns(), 1);
    ASSERT_TRUE(videotest::runUntil([this](int ms) { frames(1, ms); }, [&] { return countdowns() > 1; }));
    EXPECT_EQ(countdowns(), 2);
}

TEST_F(ScriptSong, AMissingVideoIsOnlyReported) {
    // Without the confinement "videos/../x" would find this one.
    write("mods/script_song_outside.mp4", "not really a video");
    // The first name has no file at all; the second has one, but outside the videos folder. Both
    // must give the same message.
    for (const char* name : {"no-such-video", "../script_song_outside"}) {
        SCOPED_TRACE(name);
        exec(std::string("startVideo('") + name + "')");
        EXPECT_TRUE(showing(std::string("Video file not found: ") + name));
        EXPECT_FALSE(PxVideo::vlcBitmap);
        EXPECT_FALSE(s->inCutscene);
    }
    frames(2);
    // Unlike a missing dialogue, a missing video does not start the count-in, so the count stays
    // at set-up's 1.
    EXPECT_EQ(countdowns(), 1);
    EXPECT_EQ(ends(), 0);
}

// --- the play screen's own dialogue file ------------------------------------------------------------

// A broken dialogue file of the song costs the song its dialogue, not the game.
TEST_F(ScriptSong, ABrokenSongDialogueFileLeavesTheRecordEmptyAtSetUp) {
    const std::string file = write("mods/script_song_broken_dialogue.json", R"({"dialogue": [)");
    std::shared_ptr<platform::AssetLibrary> library = platform::assets::getLibrary("default");
    platform::Manifest manifest = library->manifest();
    // Adds the broken file to a copy of the manifest as the song's dialogue asset. The library
    // registered under "default" is global, so the original is kept and put back at the end.
    manifest.assets.push_back({"assets/data/tutorial/dialogue.json", "TEXT", file, ""});
    platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(manifest, "./"));

    // A second screen is needed because the fixture's own was set up before the broken file was
    // registered.
    rt::Ref<PlayState> again = world.play();
    EXPECT_EQ(current(), again.get());
    EXPECT_TRUE(again->dialogueJson.isNull());
    EXPECT_TRUE(playtest::PlayWorld::traced("Invalid JSON"));
    platform::assets::registerLibrary("default", library);
}

} // namespace
