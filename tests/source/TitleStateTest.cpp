// The title screen and the flashing-lights warning in a running game over
// the generated content: a fresh per-user data folder per test, the music on
// the loopback device (its position moves only as the test mixes audio, one
// frame's worth per frame) and an intro text fixture in place of the
// generated one.
#include "PlayFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/bitmap/BitmapData.h"
#include "source/Alphabet.h"
#include "source/Discord.h"
#include "source/FlashingState.h"
#include "source/MainMenuState.h"
#include "source/PlayerSettings.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Line = std::pair<std::string, double>;

// Shared ground for the tests. A test usually writes a save, calls open(), then run(1040) to get
// past the second after which the title builds its parts and starts the music. The title, the
// warning and the presence client keep static flags that outlive a screen, so they are reset both
// before and after each test.
class TitleTest : public ::testing::Test {
protected:
    // The device is opened first: a skip there leaves nothing set up, which is why TearDown
    // returns at once for a skipped test.
    void SetUp() override {
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback audio device";
        folder.emplace("tamblo_title_");
        PxSharedObject::resetCache();
        world.setUp();
        TitleState::staticInit();
        FlashingState::leftState = false;
        DiscordClient::isInitialized = false;
        // The presence client looks for the chat client here: an empty folder.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntimeDir = old;
        ::setenv("XDG_RUNTIME_DIR", folder->root.c_str(), 1);
        PlayerSettings::reset();
        // One line makes one pair, so the intro has no other text to pick and the tests can name
        // what it shows.
        useIntroText("AAA--BBB");
    }
    void TearDown() override {
        if (IsSkipped()) return;
        // The music outlives a change of screen, so it is ended here, and the pointer cleared,
        // before the world goes.
        if (PxG::sound) {
            PxG::sound->destroy(true);
            PxG::sound->music = nullptr;
        }
        world.tearDown();
        // The first library goes back before the fixture folder is deleted, so the registered one
        // does not name a file that is gone.
        if (introLibrary) platform::assets::registerLibrary("default", introLibrary);
        fs::remove_all(fixtureDir);
        for (const fs::path& path : written) fs::remove(path);
        TitleState::staticInit();
        FlashingState::leftState = false;
        DiscordClient::shutdown();
        DiscordClient::isInitialized = false;
        // An empty optional means the variable was not set before, and then it is unset again
        // rather than set to an empty text. Both happen before the folder it named is dropped.
        if (oldRuntimeDir) ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        PlayerSettings::reset();
        PxSharedObject::resetCache();
        folder.reset();
        platform::audio::close();
    }

    // The default library with its intro text replaced by `text`.
    void useIntroText(const std::string& text) {
        // Kept on the first call only. Later calls start again from this library, not from an
        // earlier replacement, and TearDown needs it to undo them all.
        if (!introLibrary) introLibrary = platform::assets::getLibrary("default");
        fs::create_directories(fixtureDir);
        std::ofstream(fixtureDir + "/introText.txt", std::ios::binary) << text;
        // A copy: the first library's own manifest stays as it was, and only the path of the one
        // entry differs in the new library.
        platform::Manifest manifest = introLibrary->manifest();
        for (platform::AssetEntry& e : manifest.assets)
            if (e.id == "assets/data/introText.txt") e.path = fixtureDir + "/introText.txt";
        platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(manifest, "./"));
    }

    // The main save as an earlier run left it.
    static void writeSave(const std::vector<std::pair<const char*, rt::Dynamic>>& values) {
        // The ASSERT lines leave only this function. A failed write is reported, but the calling
        // test goes on.
        auto slot = rt::make<PxSave>();
        ASSERT_TRUE(slot->bind("tamblo", rt::Dynamic("mosswick99")));
        // Drops what an earlier call wrote, so a key absent from `values` is really absent from
        // the file, as the last part of the week test needs.
        slot->erase();
        for (const auto& [key, value] : values) slot->data->set(key, value);
        ASSERT_TRUE(slot->flush());
        // Without this the game could be handed the slot held in memory instead of reading the
        // file just written.
        PxSharedObject::resetCache();
    }
    // What keeps the warning away is that the key is there, not its value: the start-up test saves
    // false and reaches the title too.
    static void answeredWarning() { writeSave({{"flashing", rt::Dynamic(true)}}); }

    // Overwrites a file already there and notes the path for TearDown. A path noted several times
    // does no harm, since removing a missing file is no error.
    void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written.push_back(path);
    }

    // The game switches to a new title screen (no fade), which runs create.
    rt::Ref<TitleState> open() {
        auto title = rt::make<TitleState>();
        // Both flags are static and used up by a switch, so they are set anew for each one. The
        // switch itself happens in the frame run by step(). The caller's reference keeps the title
        // alive even if the game has moved on to another screen.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(title);
        step();
        return title;
    }

    // One frame of 17 ms, with as much audio mixed; what the device
    // finished reaches the game before the next frame, as the loop does.
    void step() {
        world.frame(17);
        audiotest::mix(17);
        platform::audio::pump();
    }
    // Rounds up to whole frames: run(950) is 56 frames, 952 ms, and run(1040) is 62 frames, 1054
    // ms.
    void run(int ms) {
        for (int t = 0; t < ms; t += 17) step();
    }
    // Frames until the music has played `ms`.
    void untilMusic(double ms) {
        ASSERT_TRUE(PxG::sound->music);
        // Stops up to a frame past `ms`. The cap of 2000 frames, 34 seconds, lets a music that
        // stands still fail in the test's checks instead of hanging. It only goes forward, so a
        // time already passed returns at once.
        for (int i = 0; i < 2000 && PxG::sound->music->get_time() < ms; ++i) step();
    }

    // Changes the key only; the game reacts in the next frame. A key sent down stays held until
    // the matching call with false.
    void key(int code, bool down) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code);
        world.stage->dispatchEvent(e);
    }
    // A press and release the next frame sees.
    void tap(int code) {
        // The release is sent after the frame, so the key is down for the whole of it and the game
        // learns of the release one frame later.
        key(code, true);
        step();
        key(code, false);
    }

    template <class S>
    S* screen() const {
        // Null when another kind of screen is up. The pointer is only borrowed: it is good as long
        // as the game keeps that screen.
        return dynamic_cast<S*>(world.game->_state.get());
    }
    template <class S>
    bool runUntil(int ms) {
        // Looks before each step, so it returns without a frame if the screen is already up; `ms`
        // is a limit, not a wait.
        for (int t = 0; t < ms && !screen<S>(); t += 17) step();
        return screen<S>() != nullptr;
    }

    // Text and height of each line in the order of the group. Members that are not Alphabet are
    // passed over, and no group gives an empty list.
    static std::vector<Line> lines(const TitleState& title) {
        std::vector<Line> out;
        for (int i = 0; title.textGroup && i < title.textGroup->length; ++i)
            if (auto* line = dynamic_cast<Alphabet*>(title.textGroup->member(i))) out.emplace_back(line->text, line->y);
        return out;
    }
    // Tells whether the title holds the member, not whether it can be seen: a hidden picture still
    // counts. A null member or a title without a member list gives false.
    static bool shows(const TitleState& title, const PxBasic* member) {
        return member && title.members && title.members->indexOf(const_cast<PxBasic*>(member)) >= 0;
    }

    static rt::Dynamic savedOnDisk(const char* key) {
        // Forces the slot to be read from the file, so a value the game set but never flushed does
        // not show. A key that was not saved comes back null.
        PxSharedObject::resetCache();
        auto slot = rt::make<PxSave>();
        slot->bind("tamblo", rt::Dynamic("mosswick99"));
        return slot->data->get(key);
    }

    // One folder per test process: ctest runs the tests side by side, and
    // one test's tear-down must not take another's intro text away.
    const std::string fixtureDir = "title_test_fixture_" + std::to_string(::getpid());
    // A layout here is used in place of the generated one, so it has to be gone before a test of
    // the generated layout runs. It is written through writeFile for that reason.
    static constexpr const char* kModLayout = "mods/images/gfDanceTitle.json";
    std::vector<fs::path> written;
    std::optional<UserDataFolder> folder;
    std::optional<std::string> oldRuntimeDir;
    playtest::PlayWorld world;
    std::shared_ptr<platform::AssetLibrary> introLibrary;
};

// --- the intro ---------------------------------------------------------------------------

TEST_F(TitleTest, IntroLinesComeOnTheMusicsBeats) {
    answeredWarning();
    rt::Ref<TitleState> title = open();
    // 952 ms on top of the frame in open(), just short of the second; the next 102 ms pass it.
    run(950);
    EXPECT_FALSE(PxG::sound->music) << "the intro starts a second after create";
    run(90);
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());

    // The times must rise, as untilMusic cannot go back. A second line stands 60 below the first:
    // 160 and 220, or 200 and 260. At 6100 the lines are cleared while the layer behind them is
    // still up.
    const struct {
        double musicMs;
        std::vector<Line> shown;
    } timeline[] = {
        {600, {{"Velkin Engine by", 215}}},
        {2600, {{"Not associated", 160}, {"with", 220}}},
        {4600, {{"AAA", 200}}},
        {5600, {{"AAA", 200}, {"BBB", 260}}},
        {6100, {}},
    };
    for (const auto& at : timeline) {
        untilMusic(at.musicMs);
        EXPECT_EQ(lines(*title), at.shown) << at.musicMs;
        EXPECT_TRUE(shows(*title, title->credGroup.get())) << at.musicMs;
    }
    // No key was pressed: by now the intro has ended by itself and taken its layer and picture out
    // of the title.
    untilMusic(8000);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(shows(*title, title->credGroup.get()));
    EXPECT_FALSE(shows(*title, title->ngSpr.get()));
    EXPECT_TRUE(shows(*title, title->logoBl.get()));
}

TEST_F(TitleTest, IntroPairsAreTheFilesLinesSplitAtTheirDashes) {
    // A line without dashes gives a pair of one entry, and a newline at the end leaves one more,
    // empty line: "a--b\nc\n" gives {a, b}, {c} and {""}.
    const struct {
        const char* text;
        std::vector<std::vector<std::string>> pairs;
    } cases[] = {
        {"AAA--BBB", {{"AAA", "BBB"}}},
        {"one half", {{"one half"}}},
        {"a--b\nc\n", {{"a", "b"}, {"c"}, {""}}},
    };
    for (const auto& c : cases) {
        useIntroText(c.text);
        // The title is never switched to; reading the pairs needs only the registered library.
        auto title = rt::make<TitleState>();
        rt::Ref<rt::Array> pairs = title->getIntroTextShit();
        std::vector<std::vector<std::string>> got;
        for (const rt::Dynamic& pair : pairs->items) {
            got.emplace_back();
            for (const rt::Dynamic& half : pair.asArray()->items) got.back().push_back(half.asString());
        }
        EXPECT_EQ(got, c.pairs) << c.text;
    }
}

TEST_F(TitleTest, ALineWithoutDashesGivesAnEmptySecondLine) {
    useIntroText("AAA");
    answeredWarning();
    rt::Ref<TitleState> title = open();
    run(1040);
    // The music time at which BBB shows in the timeline test. The missing half still gets its
    // line, with an empty text, at the same height.
    untilMusic(5600);
    EXPECT_EQ(lines(*title), (std::vector<Line>{{"AAA", 200}, {"", 260}}));
}

TEST_F(TitleTest, NoIntroTextGivesOneEmptyPair) {
    platform::Manifest manifest = introLibrary->manifest();
    // Takes the entry out of the manifest altogether, which is not the same as an empty file: that
    // would still have one line.
    std::erase_if(manifest.assets, [](const platform::AssetEntry& e) { return e.id == "assets/data/introText.txt"; });
    platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(manifest, "./"));
    rt::Ref<rt::Array> pairs = rt::make<TitleState>()->getIntroTextShit();
    // One pair with nothing in it, not an empty list, so there is still a pair to pick.
    EXPECT_EQ(pairs->toString(), "[[]]");
    EXPECT_TRUE(playtest::PlayWorld::traced("No intro text"));
}

// --- layout ------------------------------------------------------------------------------

TEST_F(TitleTest, LayoutFileWithoutKeysOrWithAnUnusableBackgroundGivesTheDefaultPlacesOnBlack) {
    // In turn: no keys, four background names that cannot be used, values of the wrong kind,
    // broken JSON, and sound JSON that is not an object.
    const char* const layouts[] = {
        "{}",
        R"({"backgroundSprite": "none"})",
        R"({"backgroundSprite": ""})",
        R"({"backgroundSprite": "../../../etc/title"})",
        R"({"backgroundSprite": "/tmp/title"})",
        R"({"backgroundSprite": 7, "titlex": "far"})",
        "{ not json",
        "[1, 2]",
    };
    answeredWarning();
    for (const char* layout : layouts) {
        writeFile(kModLayout, layout);
        rt::Ref<TitleState> title = open();
        run(1040);
        ASSERT_TRUE(title->logoBl) << layout;
        EXPECT_EQ(title->logoBl->x, 600) << layout;
        EXPECT_EQ(title->logoBl->y, 160) << layout;
        EXPECT_EQ(title->gfDance->x, -400) << layout;
        EXPECT_EQ(title->gfDance->y, 0) << layout;
        // The lowest member is the background. Its full screen size and opaque black centre show
        // that a plain one was made.
        auto* bg = dynamic_cast<PxSprite*>(title->member(0));
        ASSERT_TRUE(bg && bg->graphic && bg->graphic->bitmap) << layout;
        EXPECT_EQ(bg->graphic->bitmap->width(), 1280) << layout;
        EXPECT_EQ(bg->graphic->bitmap->height(), 720) << layout;
        EXPECT_EQ(bg->graphic->bitmap->getPixel32(640, 360), 0xFF000000u) << layout;
    }
    EXPECT_TRUE(playtest::PlayWorld::traced("The title layout file is not JSON"));
    EXPECT_TRUE(playtest::PlayWorld::traced("The title layout file holds no object"));
}

TEST_F(TitleTest, TheGeneratedLayoutPlacesEveryPartWithItsAnimations) {
    answeredWarning();
    rt::Ref<TitleState> title = open();
    run(1040);
    // Bottom to top: background, dancer, logo, prompt, intro layers, picture.
    ASSERT_EQ(title->length, 6);
    EXPECT_EQ(title->member(1), title->gfDance.get());
    EXPECT_EQ(title->member(2), title->logoBl.get());
    EXPECT_EQ(title->member(3), title->titleText.get());
    EXPECT_EQ(title->member(4), title->credGroup.get());
    EXPECT_EQ(title->member(5), title->ngSpr.get());
    for (const char* anim : {"danceLeft", "danceRight"}) EXPECT_TRUE(title->gfDance->animation->getByName(anim)) << anim;
    EXPECT_EQ(title->gfDance->animation->getByName("danceLeft")->frames->items.size(), 16u);
    EXPECT_EQ(title->gfDance->animation->getByName("danceRight")->frames->items.size(), 15u);
    EXPECT_TRUE(title->logoBl->animation->getByName("bump"));
    for (const char* anim : {"idle", "press"}) EXPECT_TRUE(title->titleText->animation->getByName(anim)) << anim;
    // Logo and dancer share one shader, so a change of hue reaches both.
    EXPECT_EQ(title->gfDance->shader, title->swagShader->shader);
    EXPECT_EQ(title->logoBl->shader, title->swagShader->shader);
    // The picture is already a member, but stays hidden until its turn in the intro.
    EXPECT_FALSE(title->ngSpr->visible);
}

// --- ENTER -------------------------------------------------------------------------------

TEST_F(TitleTest, EnterSkipsTheIntroThenLeavesForTheMainMenu) {
    answeredWarning();
    rt::Ref<TitleState> title = open();
    run(500);
    tap(PxKey::ENTER);
    // 17 + 510 + 17 + 408 = 952 ms since the switch, so the intro has still not begun.
    run(400);
    EXPECT_FALSE(title->skippedIntro) << "ENTER before the intro does nothing";
    EXPECT_FALSE(TitleState::initialized);

    // Takes the time past the second, as untilMusic needs the music to exist.
    run(300);
    untilMusic(1200);
    tap(PxKey::ENTER);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(shows(*title, title->credGroup.get()));
    EXPECT_EQ(PxG::camera->_fxFlashDuration, 4);
    EXPECT_FALSE(title->transitioning);

    // Leaves time for the release to be seen, so that the second ENTER is a new press. The first
    // one only ended the intro.
    run(100);
    tap(PxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(title->titleText->animation->get_curAnim()->name, "press");
    // The same sound object the game plays, so the loop below finds it by comparing pointers.
    rt::Ref<platform::Sound> confirm = Paths::sound(std::string("confirmMenu"));
    bool confirmed = false;
    for (int i = 0; i < PxG::sound->list->length; ++i)
        if (PxSound* s = PxG::sound->list->member(i); s && s->_sound == confirm && s->get_playing())
            confirmed = s->get_volume() == 0.7;
    EXPECT_TRUE(confirmed);

    // 17 + 901 = 918 ms after the press nothing has left yet; the next 153 ms bring it to 1071 ms
    // and past the second it waits.
    run(900);
    EXPECT_FALSE(TitleState::closedState);
    EXPECT_FALSE(world.game->_state->_requestedSubState);
    run(150);
    EXPECT_TRUE(TitleState::closedState);
    EXPECT_TRUE(runUntil<MainMenuState>(2000));
}

TEST_F(TitleTest, ALaterVisitShowsTheTitleAtOnceWithTheMusicPlayingOn) {
    answeredWarning();
    open();
    run(1040);
    // Held so that the checks below can tell the same music playing on from a new one.
    rt::Ref<PxSound> music = PxG::sound->music;
    TitleState::closedState = true; // as the main menu's way back leaves it

    for (bool earlyEnter : {false, true}) {
        rt::Ref<TitleState> title = open();
        if (earlyEnter) {
            run(400);
            tap(PxKey::ENTER);
            EXPECT_FALSE(title->skippedIntro) << "ignored until the title is built";
        }
        for (int i = 0; i < 80 && !title->skippedIntro; ++i) step();
        EXPECT_TRUE(title->skippedIntro) << earlyEnter;
        EXPECT_FALSE(shows(*title, title->credGroup.get())) << "no black layer over the title";
        EXPECT_TRUE(shows(*title, title->logoBl.get()));
        // Three more seconds of beats must not bring the intro's lines back.
        untilMusic(music->get_time() + 3000);
        EXPECT_TRUE(lines(*title).empty());
        EXPECT_EQ(PxG::sound->music, music);
        EXPECT_TRUE(music->get_playing());
    }
}

TEST_F(TitleTest, TheJingleRevealPlaysTheDevelopersJingle) {
    const struct {
        const char* word;
        const char* jingle; // null: none matches
        bool waited;
    } cases[] = {{"marrow", "jingleMarrow", true}, {"Lyne", "jingleLyne", false}, {"nobody", nullptr, false}};
    for (const auto& c : cases) {
        // Each word starts as a new run would: no intro seen yet and no music left from the word
        // before.
        TitleState::initialized = false;
        if (PxG::sound->music) {
            PxG::sound->destroy(true);
            PxG::sound->music = nullptr;
        }
        writeSave({{"flashing", rt::Dynamic(true)}, {"velkinDevsEasterEgg", rt::Dynamic(c.word)}});
        rt::Ref<TitleState> title = open();
        run(1040);
        // Set only once the title is built, so that the next ENTER is the one that uses it up.
        TitleState::playJingle = true;
        rt::Ref<PxSound> menuMusic = PxG::sound->music;
        tap(PxKey::ENTER);
        EXPECT_TRUE(title->skippedIntro) << c.word;
        EXPECT_FALSE(TitleState::playJingle) << c.word;
        // With no match the title is revealed at once, under a flash of 2 seconds instead of the 4
        // after a plain skip, and nothing holds up the next ENTER.
        if (!c.jingle) {
            EXPECT_FALSE(shows(*title, title->credGroup.get())) << c.word;
            EXPECT_EQ(PxG::camera->_fxFlashDuration, 2) << c.word;
            EXPECT_FALSE(title->transitioning) << c.word;
            EXPECT_NEAR(PxG::sound->music->get_volume(), 0, 0.05) << "the music starts again";
            continue;
        }
        rt::Ref<platform::Sound> jingle = Paths::sound(std::string(c.jingle));
        bool playing = false;
        for (int i = 0; i < PxG::sound->list->length; ++i)
            if (PxSound* s = PxG::sound->list->member(i); s && s->_sound == jingle && s->get_playing()) playing = true;
        EXPECT_TRUE(playing) << c.word;
        EXPECT_TRUE(title->transitioning) << c.word;
        tap(PxKey::ENTER);
        EXPECT_FALSE(TitleState::closedState) << "ENTER waits for the jingle";
        // The waited jingles reveal at once; the sting after 3.2 seconds.
        EXPECT_EQ(shows(*title, title->credGroup.get()), !c.waited) << c.word;
        // 195 frames, 3315 ms, which is past the 3.2 seconds even without the tap's frame.
        run(3300);
        EXPECT_FALSE(shows(*title, title->credGroup.get())) << c.word;
        EXPECT_FALSE(title->transitioning) << c.word;
    }
}

// --- start-up from the save ------------------------------------------------------------------

TEST_F(TitleTest, StartUpTakesTheSavedSettingsAndReportsItself) {
    // False is the telling value for flashing: true is what holds when nothing was saved.
    writeSave({{"flashing", rt::Dynamic(false)}, {"framerate", rt::Dynamic(144)}});
    open();
    EXPECT_FALSE(ClientPrefs::flashing);
    EXPECT_EQ(ClientPrefs::framerate, 144);
    ASSERT_TRUE(PlayerSettings::player1);
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Title Screen");
    EXPECT_EQ(DiscordClient::currentPresence()->state, std::nullopt);
    EXPECT_EQ(PxG::game->focusLostFramerate, 60);
    EXPECT_EQ(PxG::keys->preventDefaultKeys->toString(), "[9]");
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[48]");
    EXPECT_EQ(PxG::sound->volumeDownKeys->toString(), "[109,189]");
    EXPECT_EQ(PxG::sound->volumeUpKeys->toString(), "[107,187]");
    EXPECT_TRUE(DiscordClient::isInitialized);
    EXPECT_TRUE(DiscordClient::isRunning());
}

TEST_F(TitleTest, ThePresenceClientShutsDownOnTheApplicationsExit) {
    // Made before open(), so that the presence client finds an application whose exit it can
    // follow.
    platform::Application app;
    answeredWarning();
    open();
    EXPECT_TRUE(DiscordClient::isRunning());
    // Asked for before exec(), so the loop ends by itself rather than waiting for events.
    app.quit();
    app.exec();
    EXPECT_FALSE(DiscordClient::isRunning());
}

TEST_F(TitleTest, TheSavedWeekCompletionReachesTheStoryMenu) {
    auto weeks = rt::make<rt::Map>(rt::Map::KeyKind::String);
    weeks->set(rt::Dynamic("week1"), rt::Dynamic(true));
    const struct {
        rt::Dynamic saved;
        bool kept;
    } cases[] = {{rt::Dynamic(weeks), true}, {rt::Dynamic("week1"), false}};
    for (const auto& c : cases) {
        // A fresh map each time, so what is found afterwards comes from this start and not from
        // the case before.
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        writeSave({{"flashing", rt::Dynamic(true)}, {"weekCompleted", c.saved}});
        open();
        if (c.kept) {
            ASSERT_TRUE(StoryMenuState::weekCompleted);
            EXPECT_EQ(StoryMenuState::weekCompleted->get(rt::Dynamic("week1")), rt::Dynamic(true));
        } else {
            EXPECT_FALSE(StoryMenuState::weekCompleted) << "a text is no map";
        }
    }
    // Nothing saved leaves the map as it was.
    auto before = rt::make<rt::Map>();
    StoryMenuState::weekCompleted = before;
    writeSave({{"flashing", rt::Dynamic(true)}});
    open();
    EXPECT_EQ(StoryMenuState::weekCompleted, before);
    // The map is static and TearDown does not reset it, so the test leaves an empty one behind.
    StoryMenuState::weekCompleted = rt::make<rt::Map>();
}

TEST_F(TitleTest, FullscreenFromTheSaveOnlyBeforeTheFirstIntro) {
    writeSave({{"flashing", rt::Dynamic(true)}, {"fullscreen", rt::Dynamic(true)}});
    // Stands for a later visit, where the saved setting is ignored.
    TitleState::initialized = true;
    open();
    EXPECT_FALSE(PxG::get_fullscreen());
    // A new run: the screens keep writing the window's state into the slot
    // they hold, so the file is read again.
    PxSharedObject::resetCache();
    TitleState::initialized = false;
    open();
    EXPECT_TRUE(PxG::get_fullscreen());
    PxG::set_fullscreen(false);
}

TEST_F(TitleTest, NoSavedFlashingSettingOpensTheWarningWithoutFades) {
    rt::Ref<TitleState> title = open();
    // open() ran the frame in which the title asks for the warning; this one makes the switch.
    step();
    ASSERT_TRUE(screen<FlashingState>());
    EXPECT_FALSE(world.game->_state->_requestedSubState) << "no fade-in";
    EXPECT_FALSE(PxTransitionableState::skipNextTransIn || PxTransitionableState::skipNextTransOut);
    // 1207 ms, longer than the second the title waits, so an intro still pending would have
    // started by now.
    run(1200);
    EXPECT_FALSE(PxG::sound->music) << "the title's intro never started";
    EXPECT_FALSE(DiscordClient::isRunning());
}

// --- hue keys ----------------------------------------------------------------------------

TEST_F(TitleTest, LeftAndRightShiftTheHueAndCancelOut) {
    answeredWarning();
    rt::Ref<TitleState> title = open();
    run(1040); // the intro makes the hue shift the logo and the dancer share
    const struct {
        std::vector<int> keys;
        double hue;
    } cases[] = {{{PxKey::LEFT}, -0.1}, {{PxKey::RIGHT}, 0.1}, {{PxKey::LEFT, PxKey::RIGHT}, 0}};
    for (const auto& c : cases) {
        title->swagShader->set_hue(0);
        for (int k : c.keys) key(k, true);
        for (int frame = 0; frame < 60; ++frame) {
            // Three frames make 17 + 17 + 16 = 50 ms, and twenty such groups exactly 1000. With
            // step() it would be 1020 ms, too much for a hue compared to 1e-9.
            world.frame(frame % 3 == 2 ? 16 : 17); // 60 steps in one second
            audiotest::mix(17);
        }
        for (int k : c.keys) key(k, false);
        step();
        EXPECT_NEAR(title->swagShader->hue, c.hue, 1e-9) << c.keys.size();
    }
}

// --- the warning -------------------------------------------------------------------------

class WarningTest : public TitleTest {
protected:
    // Works as long as no answer is saved and leftState is false; otherwise the title stays and
    // this gives null. The screen belongs to the game, so tests hold its text by a reference of
    // their own.
    FlashingState* warning() {
        open();
        step();
        return screen<FlashingState>();
    }
};

TEST_F(WarningTest, ShowsTheWarningTextCentred) {
    FlashingState* w = warning();
    ASSERT_TRUE(w && w->warnText);
    EXPECT_EQ(w->warnText->text,
              "Hey, watch out!\n\n\t\t\tThis Mod contains some flashing lights!\n\n\t\t\tPress ENTER to disable them "
              "now or go to Options Menu.\n\n\t\t\tPress ESCAPE to ignore this message.\n\n\t\t\tYou've been warned!");
    EXPECT_EQ(w->warnText->get_size(), 32);
    EXPECT_EQ(w->warnText->get_alignment(), "center");
    EXPECT_EQ(w->warnText->get_font(), "VCR OSD Mono");
    // Half of the height left over: a text 320 high stands at 200.
    EXPECT_NEAR(w->warnText->y, (720 - w->warnText->get_height()) / 2, 1e-9);
}

TEST_F(WarningTest, EnterTurnsFlashingOffSavesItFlickersThenTheTitle) {
    FlashingState* w = warning();
    ASSERT_TRUE(w);
    rt::Ref<PxText> text = w->warnText;
    tap(PxKey::ENTER);
    EXPECT_TRUE(FlashingState::leftState);
    EXPECT_FALSE(ClientPrefs::flashing);
    EXPECT_EQ(savedOnDisk("flashing"), rt::Dynamic(false));
    EXPECT_TRUE(PxFlicker::isFlickering(text));
    tap(PxKey::ESCAPE); // answered: later keys do nothing
    run(980);
    EXPECT_TRUE(screen<FlashingState>());
    run(60);
    EXPECT_FALSE(PxFlicker::isFlickering(text));
    EXPECT_FALSE(text->visible) << "the flicker ends invisible";
    // 17 + 986 + 68 + 425 = 1496 ms since the ENTER frame. The warning is still up, about half a
    // second after the flicker, and the title follows within the next 100.
    run(420);
    EXPECT_TRUE(screen<FlashingState>());
    EXPECT_TRUE(runUntil<TitleState>(100));
    EXPECT_FALSE(world.game->_state->_requestedSubState) << "no fade";
    EXPECT_TRUE(ClientPrefs::flashing == false);

    // The next start of the program goes straight to the title.
    FlashingState::leftState = false;
    // With the flag cleared and the slot read again from the file, only the saved answer can keep
    // the warning away.
    PxSharedObject::resetCache();
    open();
    run(1040);
    EXPECT_TRUE(screen<TitleState>());
    EXPECT_TRUE(PxG::sound->music);
}

TEST_F(WarningTest, EscapeSavesNothingAndWinsOverEnter) {
    for (bool withEnter : {false, true}) {
        FlashingState::leftState = TitleState::initialized = false;
        PxSharedObject::resetCache();
        FlashingState* w = warning();
        ASSERT_TRUE(w) << withEnter;
        rt::Ref<PxText> text = w->warnText;
        // Both keys go down before the same step(), so one frame sees them together and has to
        // choose.
        key(PxKey::ESCAPE, true);
        if (withEnter) key(PxKey::ENTER, true);
        step();
        key(PxKey::ESCAPE, false);
        key(PxKey::ENTER, false);
        EXPECT_TRUE(FlashingState::leftState);
        EXPECT_TRUE(ClientPrefs::flashing);
        // Null, not true: the key was never written, so a later start of the program would warn
        // again.
        EXPECT_TRUE(savedOnDisk("flashing").isNull()) << withEnter;
        EXPECT_FALSE(PxFlicker::isFlickering(text));
        // 510 ms into the fade the text is about half gone, which fits a fade of one second.
        run(500);
        EXPECT_NEAR(text->alpha, 0.5, 0.05);
        EXPECT_TRUE(runUntil<TitleState>(600)) << withEnter;
        // The same run does not warn again: the title goes on to its intro.
        run(1040);
        EXPECT_TRUE(screen<TitleState>());
        EXPECT_TRUE(PxG::sound->music);
        // The next pass expects music as proof of a new intro, so none may be left over from this
        // one.
        PxG::sound->destroy(true);
        PxG::sound->music = nullptr;
    }
}

} // namespace
