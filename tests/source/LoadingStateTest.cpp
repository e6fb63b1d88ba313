// The loading step: the level library chosen from the chart's stage, once
// per chart, and the menu music stopped before the fade-out.
#include "source/LoadingState.h"

#include "ChartFolder.h"
#include "pixie/game/GameHarness.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/PreparedSounds.h"

#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "source/ClientPrefs.h"
#include "source/CustomFadeTransition.h"
#include "source/Discord.h"
#include "source/MultiCallback.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StageData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace loadingstatetest {

namespace {

// Two empty screens: Menu is the one being left, Gameplay the one being entered. Gameplay is
// deliberately not a PlayState, so switching to it must not prepare any images or sounds.
class Menu : public MusicBeatState {
    PX_CLASS(Menu, MusicBeatState)
};
class Gameplay : public MusicBeatState {
    PX_CLASS(Gameplay, MusicBeatState)
};

} // namespace

PX_REGISTER(Menu, "test.LoadingMenu") {}
PX_REGISTER(Gameplay, "test.LoadingGameplay") {}

namespace {

using LoadingStep = contenttest::ChartFolderTest;

// Writes the smallest chart the tests need, with no notes. The key serves as folder, file and song
// name, so "lunch" lands in assets/data/lunch/lunch.json.
void writeChart(const std::string& key, const std::string& stage) {
    LoadingStep::writeText("assets/data/" + key + "/" + key + ".json",
                           R"({"song": {"song": ")" + key + R"(", "stage": ")" + stage + R"(", "bpm": 100, "notes": []}})");
}

TEST_F(LoadingStep, TheChartsStageFolderOnceThenShared) {
    // The folder name has a capital here to show both uses: the trace keeps "Week6" as written,
    // while the current level becomes "week6".
    writeText("assets/stages/school.json", R"({"directory": "Week6"})");
    writeText("assets/stages/bare.json", R"({"defaultZoom": 1})");
    writeChart("lunch", "school");
    writeChart("nowhere", "empty-lot");
    writeChart("plain", "bare");
    auto target = rt::make<Gameplay>();

    Song::loadFromJson("lunch", "lunch");
    // With the chart's folder waiting in StageData::forceNextDirectory, this call turns it into
    // the current level and clears it. The target itself comes back, with no loading screen put in
    // between.
    EXPECT_EQ(LoadingState::getNextState(target, false), target);
    EXPECT_EQ(Paths::currentLevel, "week6");
    EXPECT_TRUE(traced("Setting asset folder to Week6"));
    EXPECT_EQ(StageData::forceNextDirectory, std::nullopt);

    // Each chart chooses once: the next switch without one goes to "shared".
    contenttest::chartTraces().clear();
    LoadingState::getNextState(target, false);
    EXPECT_EQ(Paths::currentLevel, "shared");
    EXPECT_TRUE(traced("Setting asset folder to shared"));

    // No stage file ("") and a file without "directory" (null).
    for (const char* chart : {"nowhere", "plain"}) {
        // Starting from another level makes sure that "shared" was set by the call below and not
        // left over from the previous round.
        Paths::setCurrentLevel(std::string("week6"));
        Song::loadFromJson(chart, chart);
        LoadingState::getNextState(target, false);
        EXPECT_EQ(Paths::currentLevel, "shared") << chart;
    }
}

// The play screen's images are decoded ahead by the file each one would be
// read from: a mod's picture over the game's, the character file's sheet.
TEST_F(LoadingStep, APlayScreensImagesArePreparedFromTheFilesItWouldRead) {
    // Makes a PNG two pixels wide and one high in a single colour, returned as a string because
    // writeText takes its content that way.
    auto png = [](uint32_t colour) {
        const uint32_t px[2] = {colour, colour};
        const std::vector<uint8_t> bytes = platform::png::encode(2, 1, px);
        return std::string(bytes.begin(), bytes.end());
    };
    // The path to follow is player1 "modder", then the mod's character file, then the
    // "characters/modder_sheet" image named in it.
    writeText("assets/data/duel/duel.json",
              R"({"song": {"song": "duel", "stage": "stage", "player1": "modder", "bpm": 100, "notes": []}})");
    writeText("mods/characters/modder.json", R"({"image": "characters/modder_sheet", "healthicon": "nobody"})");
    writeText("mods/images/characters/modder_sheet.png", png(0xFFFF0000u));
    writeText("mods/images/healthBar.png", png(0xFF0000FFu));
    PlayState::SONG = Song::loadFromJson("duel", "duel");

    // The same song with another kind of target comes first, so the images found later can only be
    // due to the PlayState target.
    LoadingState::getNextState(rt::make<Gameplay>(), false);
    EXPECT_EQ(platform::images::preparedCount(), 0u) << "only the play screen's images";

    LoadingState::getNextState(rt::make<PlayState>(), false);
    // Preparation has to be complete before the results are taken out below.
    platform::images::finishPrepared();
    for (const auto& [key, colour] : {std::pair{"characters/modder_sheet", 0xFFFF0000u}, {"healthBar", 0xFF0000FFu}}) {
        SCOPED_TRACE(key);
        // Prepared images are looked up by file path, so asking with the mod's path finds nothing
        // if another file was decoded. The colour then confirms the content.
        rt::Ref<platform::BitmapData> prepared = platform::images::takePrepared(Paths::modsImages(std::string(key)));
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->getPixel32(1, 0), colour);
    }
    // The prepared stores are global, and the switch to PlayState may have filled both of them;
    // what was not taken must not reach the next test.
    platform::images::dropPrepared();
    platform::sounds::dropPrepared();
    PlayState::SONG = nullptr;
}

// The play screen's sounds are read ahead by the file each would be read
// from (a mod's over the game's), and only those the song and the options
// call for.
TEST_F(LoadingStep, APlayScreensSoundsArePreparedFromTheFilesItWouldRead) {
    // 4410 samples at 44100 Hz make a tenth of a second of mono sound; the frame count checked
    // below must match that number.
    const std::vector<int16_t> pcm(4410, 1000);
    const std::vector<uint8_t> ogg = platform::ogg::encode(pcm.data(), pcm.size(), 1, 44100);
    const std::string bytes(ogg.begin(), ogg.end());
    writeText("assets/data/duel/duel.json",
              R"({"song": {"song": "duel", "stage": "stage", "needsVoices": false, "bpm": 100, "notes": []}})");
    // Voices and hitsound get real files too, so that their absence later shows they were left out
    // by choice and not because there was nothing to read.
    for (const char* file : {"sounds/missnote1", "sounds/missnote3", "sounds/hitsound", "songs/duel/Inst",
                             "songs/duel/Voices"})
        writeText("mods/" + std::string(file) + ".ogg", bytes);
    PlayState::SONG = Song::loadFromJson("duel", "duel");
    // The volume is a global preference, so it is kept here and put back at the end.
    const double hitsound = ClientPrefs::hitsoundVolume;
    ClientPrefs::hitsoundVolume = 0;

    LoadingState::getNextState(rt::make<Gameplay>(), false);
    EXPECT_EQ(platform::sounds::preparedCount(), 0u) << "only the play screen's sounds";

    LoadingState::getNextState(rt::make<PlayState>(), false);
    platform::sounds::finishPrepared();
    for (const char* key : {"missnote1", "missnote3"}) {
        SCOPED_TRACE(key);
        rt::Ref<platform::Sound> prepared =
            platform::sounds::takePrepared(Paths::modsSounds(std::string("sounds"), std::string(key)));
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->frames(), pcm.size());
    }
    EXPECT_TRUE(platform::sounds::takePrepared(Paths::modsSounds(std::string("songs"), std::string("duel/Inst"))));
    EXPECT_FALSE(platform::sounds::takePrepared(Paths::modsSounds(std::string("songs"), std::string("duel/Voices"))))
        << "a song without voices never loads them";
    EXPECT_FALSE(platform::sounds::takePrepared(Paths::modsSounds(std::string("sounds"), std::string("hitsound"))))
        << "no hit sound with its volume at 0";
    platform::sounds::dropPrepared();
    ClientPrefs::hitsoundVolume = hitsound;
    PlayState::SONG = nullptr;
}

// A running game whose screen is a menu with music playing.
class LoadingSwitch : public gametest::GameHarness {
protected:
    void SetUp() override {
        // A skip returns from SetUp at once, before the harness starts or oldSound is filled,
        // which is why TearDown checks for it before undoing anything.
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback audio device";
        GameHarness::SetUp();
        oldSound = PxG::sound;
        PxG::sound = rt::make<SoundFrontEnd>();
        // Set directly, so these tests need no chart or stage file to choose the level.
        StageData::forceNextDirectory = "week6";
        start<Menu>();
        frame(17);
        music = rt::make<PxSound>();
        music->loadEmbedded(rt::Dynamic(audiotest::toneSound(5000)), true);
        music->persist = true; // menu music lives across screens
        PxG::sound->music = music;
        music->play();
        ASSERT_TRUE(music->get_playing());
    }
    void TearDown() override {
        if (IsSkipped()) return;
        // The sounds are destroyed while the loopback device is still open; it closes last.
        if (PxG::sound) PxG::sound->destroy(true);
        PxG::sound = oldSound;
        StageData::forceNextDirectory.reset();
        Paths::currentLevel.reset();
        GameHarness::TearDown();
        platform::audio::close();
    }
    // Frames until the game shows a screen of type S, at most `ms`.
    template <class S>
    bool runUntil(int ms) {
        // Time here is game time in 17 ms steps, not the wall clock: a limit of 2000 allows 118
        // frames. A result of false means the screen never appeared.
        for (int t = 0; t < ms && !state<S>(); t += 17) frame(17);
        return state<S>() != nullptr;
    }

    rt::Ref<SoundFrontEnd> oldSound;
    rt::Ref<PxSound> music;
};

TEST_F(LoadingSwitch, StopsTheMusicBeforeTheFadeOut) {
    LoadingState::loadAndSwitchState(rt::make<Gameplay>(), true);
    EXPECT_FALSE(music->get_playing());
    EXPECT_EQ(Paths::currentLevel, "week6");
    // The fade-out has not even shown yet; the switch comes after it.
    ASSERT_TRUE(state<Menu>());
    // The fade is only requested at this point, so it sits in _requestedSubState until a later
    // frame opens it. The cast gives null if nothing, or another kind of substate, was requested.
    EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(state<Menu>()->_requestedSubState.get()));
    EXPECT_TRUE(runUntil<Gameplay>(2000));
}

TEST_F(LoadingSwitch, KeepsTheMusicUnlessAsked) {
    LoadingState::loadAndSwitchState(rt::make<Gameplay>());
    EXPECT_TRUE(runUntil<Gameplay>(2000));
    // The music has to survive the change of screen as well, which is why SetUp marks it
    // persistent.
    EXPECT_TRUE(music->get_playing());
    EXPECT_EQ(Paths::currentLevel, "week6");
}

TEST_F(LoadingSwitch, TheLoadingScreenWaitsThenSwitches) {
    // The build's libraries, known by their manifests but not read yet, as
    // at start-up.
    const auto oldPaths = platform::assets::libraryPaths();
    std::vector<std::pair<std::string, std::shared_ptr<platform::AssetLibrary>>> oldLibraries;
    for (const char* name : {"songs", "shared"}) {
        oldLibraries.emplace_back(name, platform::assets::getLibrary(name));
        platform::assets::unregisterLibrary(name);
        platform::assets::libraryPaths()[name] = std::string("./manifest/") + name + ".json";
    }
    // The destructor does the restoring, so it also runs when a failed ASSERT leaves the test
    // early. It holds references to the two locals above, which outlive it because they were
    // declared first.
    struct Restore {
        decltype(oldPaths)& paths;
        decltype(oldLibraries)& libraries;
        ~Restore() {
            platform::assets::libraryPaths() = paths;
            for (auto& [name, library] : libraries) {
                if (library) platform::assets::registerLibrary(name, library);
                else platform::assets::unregisterLibrary(name);
            }
        }
    } restore{oldPaths, oldLibraries};

    // Clearing the presence first means that "Loading..." can only have come from the loading
    // screen.
    DiscordClient::changePresence("", std::nullopt);
    auto screen = rt::make<LoadingState>(rt::make<Gameplay>(), true, "shared");
    PxG::switchState(screen);
    frame(17);
    ASSERT_TRUE(state<LoadingState>());
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Loading...");
    EXPECT_EQ(DiscordClient::currentPresence()->largeImageKey, "placeholder");
    EXPECT_EQ(DiscordClient::currentPresence()->state, std::nullopt);
    // Only the intro's minimum time is left to wait for.
    ASSERT_TRUE(screen->callbacks);
    // Each entry is a number and a name. After one frame the shared library has already fired, and
    // "songs" is registered although neither list names it.
    EXPECT_EQ(screen->callbacks->getUnfired(), (std::vector<std::string>{"0:introComplete"}));
    EXPECT_EQ(screen->callbacks->getFired(), (std::vector<std::string>{"1:library:shared"}));
    EXPECT_TRUE(platform::assets::getLibrary("songs"));
    // A level library no manifest lists cannot be waited for.
    EXPECT_THROW(rt::make<LoadingState>(rt::make<Gameplay>(), false, "week9")->create(), rt::Error);
    EXPECT_TRUE(music->get_playing());
    // 1.5 s of intro, then the fade-out.
    EXPECT_TRUE(runUntil<Gameplay>(3000));
    EXPECT_FALSE(music->get_playing());
}

} // namespace

} // namespace loadingstatetest
