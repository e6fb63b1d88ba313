// The main menu and the outdated-version screen in a running game over the
// generated content: the frame clock moved by hand (one 1/60 s step a
// frame), keys dispatched on the stage, sounds on the loopback device and
// web pages opened through a recording spawner.
#include "PlayFixture.h"
#include "PlayPicture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/audio/Sound.h"
#include "platform/system/Url.h"
#include "source/AchievementObject.h"
#include "source/CreditsState.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/MainMenuState.h"
#include "source/OutdatedState.h"
#include "source/PlayerSettings.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/options/OptionsState.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Key presses, screens and sounds of a running game (PlayWorld).
class MenuDriver {
public:
    // The driver keeps only a reference, so the world has to outlive it. MainMenuTest declares
    // world before driver for that reason, and the picture test makes its driver inside the test
    // body.
    explicit MenuDriver(playtest::PlayWorld& world) : world_(world) {}

    // Puts the statics that outlive a test back to a known start and rebuilds the player's
    // controls, then swaps the process spawner for one that only records. The world must be set up
    // before this runs, as both users of the driver do.
    void setUp() {
        MainMenuState::curSelected = 0;
        OutdatedState::leftState = false;
        TitleState::updateVersion.clear();
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        opened.clear();
        // The spawner captures this driver by pointer, so tearDown has to take it out again before
        // the driver goes away. It answers true, as a successful launch would, and no browser is
        // started.
        platform::setSpawner([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
    }
    void tearDown() {
        platform::setSpawner(nullptr);
        PlayerSettings::reset();
        MainMenuState::curSelected = 0;
        OutdatedState::leftState = false;
    }

    // The game switches to `screen` at once, which runs create without its
    // fade-in; the screen's own switches fade as in the game.
    template <class S>
    rt::Ref<S> open(rt::Ref<S> screen = rt::make<S>()) {
        // These flags work crosswise to their names: skipNextTransOut drops the fade-in of the
        // screen being opened, while skipNextTransIn at false leaves the fade-out for when that
        // screen is left. Both are set on each call because an earlier switch may have changed
        // them.
        PxTransitionableState::skipNextTransIn = false;
        PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(screen);
        // One frame is run before returning, so callers get a screen that is already created and
        // can read its members or press keys at once.
        step();
        return screen;
    }

    // Game and audio move forward by the same 17 ms. Mixing is what makes sounds advance on the
    // loopback device, so without it playing() would go on reporting old sounds as just started.
    void step() {
        world_.frame(17);
        if (audio) audiotest::mix(17);
    }
    // The time is rounded to the nearest whole number of frames: 0.2 s gives 12 steps and 1.1 s
    // gives 66.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) step();
    }
    // Only dispatches the events, in list order. No frame runs here, so the game sees all the
    // codes of one call in the same frame.
    void keys(std::initializer_list<int> codes, bool down) {
        for (int code : codes) {
            platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code);
            world_.stage->dispatchEvent(e);
        }
    }
    // Keys going down together, seen by the next frame, then up again.
    void tap(std::initializer_list<int> codes) {
        // The release comes after the frame, so the game notices it in the next one. A tap costs
        // exactly one step, which the frame-counting loops below rely on.
        keys(codes, true);
        step();
        keys(codes, false);
    }

    // The current screen if it is an S or derived from one, otherwise null. The pointer is
    // borrowed from the game and dangles after a switch unless the caller holds a Ref.
    template <class S>
    S* screen() const {
        return dynamic_cast<S*>(world_.game->_state.get());
    }
    // Frames until the game shows an S, at most `seconds`.
    template <class S>
    bool reaches(double seconds) {
        // The screen is tested before each step, so no time passes if S is already showing. The
        // closing test also covers a switch made by the very last step.
        for (int i = 0; i < int(seconds * 60) && !screen<S>(); ++i) step();
        return screen<S>() != nullptr;
    }

    // The screen has asked to be left: its fade-out is opening or open.
    static bool leaving(const PxState& screen) {
        // The fade may still be waiting in _requestedSubState or already be open as subState,
        // depending on where in the frame the caller looks, so both are searched. A fade-in is the
        // same class and is told apart by isTransIn.
        for (const rt::Ref<PxSubState>& sub : {screen._requestedSubState, screen.subState})
            if (auto* fade = dynamic_cast<CustomFadeTransition*>(sub.get()); fade && !fade->isTransIn) return true;
        return false;
    }

    // Volumes of the sounds of `key` started in the last frame or two.
    static std::vector<double> playing(const char* key) {
        // One volume is returned for each match, so comparing with a one-element list also proves
        // that the sound was not started twice. Without a sound front end the list is empty.
        std::vector<double> volumes;
        rt::Ref<platform::Sound> wanted = Paths::sound(std::string(key));
        for (int i = 0; PxG::sound && i < PxG::sound->list->length; ++i) {
            PxSound* s = PxG::sound->list->member(i);
            // A sound is matched by the sound object that Paths returns for the key. The limit of
            // 40 ms takes in two frames of 17 ms (34) and shuts out the third (51). The test of
            // wanted keeps a missing sound from matching entries that have no sound object either.
            if (s && s->get_playing() && wanted && s->_sound == wanted && s->get_time() < 40)
                volumes.push_back(s->get_volume());
        }
        return volumes;
    }

    // Set by the fixture when the loopback device opened. While it is false, step() mixes nothing
    // and the tests skip their checks for sounds that should be heard.
    bool audio = false;
    // The argument list of each process the game asked to start, oldest first.
    std::vector<std::vector<std::string>> opened;

private:
    playtest::PlayWorld& world_;
};

// Runs each test in a fresh world with the driver on top. If no loopback device can be opened the
// tests still run, but those that depend on sound skip themselves.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device is opened before the world is set up and closed after it is torn down, so the
        // game has it for its whole life.
        driver.audio = platform::audio::openLoopback(audiotest::kRate);
        world.setUp();
        driver.setUp();
    }
    void TearDown() override {
        driver.tearDown();
        // The sounds are destroyed, the music included, while the device is still open. Clearing
        // music as well keeps the next test from finding a destroyed sound there.
        if (PxG::sound) {
            PxG::sound->destroy(true);
            PxG::sound->music = nullptr;
        }
        world.tearDown();
        if (driver.audio) platform::audio::close();
    }

    // Reads the highlight from the animation an entry is really playing, not from curSelected, so
    // it checks what the player sees. The name is looked up through the entry's ID, and an empty
    // string means that no entry is selected.
    static std::string highlighted(const MainMenuState& menu) {
        for (int i = 0; i < menu.menuItems->length; ++i) {
            PxSprite* item = menu.menuItems->member(i);
            if (item->animation->get_curAnim() && item->animation->get_curAnim()->name == "selected")
                return menu.optionShit[size_t(item->ID)];
        }
        return "";
    }
    // Visible in the frames that follow, one sample a frame, for `seconds`.
    std::vector<bool> watch(PxSprite* sprite, double seconds) {
        std::vector<bool> seen;
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            driver.step();
            seen.push_back(sprite->visible);
        }
        return seen;
    }
    // The frames (indices of `seen`) at which the visibility changed.
    static std::vector<int> changes(const std::vector<bool>& seen, bool before) {
        // The first sample is compared with `before`, the later ones with their predecessor. With
        // before = false, the samples false, true, true, false give the indices 1 and 3.
        std::vector<int> at;
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] != (i ? seen[i - 1] : before)) at.push_back(int(i));
        return at;
    }
    // Changes every `frames` frames (one frame either way), the first after
    // `frames` frames, until the last before frame `until`.
    static void expectBlinks(const std::vector<int>& at, int frames, int until) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does protect
        // front() and back() below from an empty list.
        ASSERT_GE(at.size(), 2u);
        // Sample 0 is taken one frame after the flicker began, so a change after 9 frames shows up
        // at index 8.
        EXPECT_NEAR(at.front(), frames - 1, 1);
        for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], frames, 1) << i;
        // The last change must lie within two periods of the end, which catches a flicker that
        // stops early. For 9 frames and an end at 66 it has to fall in 48 to 65.
        EXPECT_GE(at.back(), until - 2 * frames);
        EXPECT_LT(at.back(), until);
    }

    // Declared before driver, which is built from a reference to it; members are constructed in
    // this order and destroyed in reverse.
    playtest::PlayWorld world;
    MenuDriver driver{world};
};

using K = PxKey;

// --- layout --------------------------------------------------------------------------------

TEST_F(MainMenuTest, ThreeCentredFixedEntriesAndTheVersionLabels) {
    rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
    ASSERT_EQ(menu->menuItems->length, 3);
    // The rows are 200 pixels apart, starting at 108.
    const double ys[] = {108, 308, 508};
    for (int i = 0; i < 3; ++i) {
        PxSprite* item = menu->menuItems->member(i);
        EXPECT_EQ(item->ID, i);
        EXPECT_DOUBLE_EQ(item->y, ys[i]) << i;
        EXPECT_DOUBLE_EQ(item->x, (1280 - item->width) / 2) << i;
        // A scroll factor of 0 keeps an entry in place on the screen however the camera scrolls.
        EXPECT_EQ(item->scrollFactor->x(), 0);
        EXPECT_EQ(item->scrollFactor->y(), 0);
    }
    EXPECT_EQ(highlighted(*menu), "freeplay");

    std::vector<std::pair<std::string, std::pair<double, double>>> labels;
    for (int i = 0; i < menu->members->length(); ++i)
        if (auto* text = dynamic_cast<PxText*>(menu->members->at(i))) labels.push_back({text->text, {text->x, text->y}});
    // The whole list is compared, so one more text placed directly on the screen would fail here
    // as well. Texts inside groups are not collected.
    EXPECT_EQ(labels, (std::vector<std::pair<std::string, std::pair<double, double>>>{
                          {"Velkin Engine v0.5.2h", {12, 676}},
                          {"QXT Orbelune v0.1.0 (eermmm ermm this is just a one shot!)", {12, 696}}}));

    // The toast's camera draws over the game's, and shows what lies below.
    ASSERT_EQ(PxG::cameras->list->length(), 2);
    EXPECT_EQ(PxG::cameras->list->at(0), menu->camGame.get());
    EXPECT_EQ(PxG::cameras->list->at(1), menu->camAchievement.get());
    // The top byte of the colour is its alpha. At 0 the upper camera clears to transparent and
    // leaves the game's picture visible.
    EXPECT_EQ(menu->camAchievement->bgColor >> 24, 0u);
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "On Menus");
    EXPECT_EQ(DiscordClient::currentPresence()->largeImageKey, "icon");
}

TEST_F(MainMenuTest, TheWiderSelectedFramesStayCentred) {
    rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
    PxSprite* freeplay = menu->menuItems->member(0);
    PxSprite* credits = menu->menuItems->member(1);
    const double idleWidth = credits->frameWidth;
    // Moving down selects credits and sends freeplay back to its idle frames, so the loop below
    // checks the centring after a change in each direction.
    driver.tap({K::DOWN});
    EXPECT_GT(credits->frameWidth, idleWidth) << "the generated selected frames are wider";
    for (PxSprite* item : {freeplay, credits}) {
        // The picture's centre, not only the hitbox's, sits on the screen's.
        EXPECT_NEAR(item->x - item->offset->x() + item->frameWidth / 2.0, 640, 1) << item->ID;
    }
}

// --- moving ----------------------------------------------------------------------------

TEST_F(MainMenuTest, UpAndDownWrapAndTick) {
    if (!driver.audio) GTEST_SKIP() << "no loopback audio device";
    rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
    const struct {
        int key;
        const char* then;
    } moves[] = {{K::UP, "options"}, {K::DOWN, "freeplay"}, {K::DOWN, "credits"}, {K::UP, "freeplay"}};
    // Starting from entry 0, UP wraps to the last entry and DOWN wraps back to the first. The
    // other two moves are plain steps between neighbours.
    for (const auto& move : moves) {
        driver.tap({move.key});
        EXPECT_EQ(highlighted(*menu), move.then);
        EXPECT_EQ(MenuDriver::playing("scrollMenu"), std::vector<double>{0.7}) << move.then;
        // Twelve frames take the tick past the 40 ms limit of playing(), so the next round does
        // not count it a second time.
        driver.run(0.2);
    }
}

TEST_F(MainMenuTest, TheMenuReopensOnTheEntryItWasLeftFrom) {
    driver.open<MainMenuState>();
    driver.tap({K::DOWN});
    driver.tap({K::ENTER});
    ASSERT_TRUE(driver.reaches<CreditsState>(2));
    // Waits out the fade-in of the credits screen, during which the Escape would not be answered.
    driver.run(0.8);
    driver.tap({K::ESCAPE});
    ASSERT_TRUE(driver.reaches<MainMenuState>(1));
    // The menu is asked for anew because this is another object than the one opened above. Only
    // the static curSelected carries the choice across.
    EXPECT_EQ(highlighted(*driver.screen<MainMenuState>()), "credits");
}

// --- confirming ----------------------------------------------------------------------------

TEST_F(MainMenuTest, AcceptFlickersTheEntryFadesTheOthersThenOpensItsScreen) {
    // Both settings are run because only the background depends on it: the chosen entry flickers
    // either way.
    for (bool flashing : {true, false}) {
        SCOPED_TRACE(flashing ? "flashing lights on" : "flashing lights off");
        ClientPrefs::flashing = flashing;
        MainMenuState::curSelected = 0;
        rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
        PxSprite* chosen = menu->menuItems->member(0);
        driver.tap({K::ENTER});
        EXPECT_TRUE(menu->selectedSomethin);
        if (driver.audio) {
            EXPECT_EQ(MenuDriver::playing("confirmMenu"), std::vector<double>{1});
        }

        // The background every 0.15 s for 1.1 s (or never), ending hidden;
        // the entry every 0.06 s for 1 s. A second answer changes nothing.
        std::vector<bool> magenta, entry;
        for (int i = 0; i < 66; ++i) {
            // Each of the three branches runs exactly one frame, so the samples stay evenly spaced
            // even where a second key is pressed.
            if (i == 12) driver.tap({K::ENTER});
            else if (i == 20) driver.tap({K::ESCAPE});
            else driver.step();
            magenta.push_back(menu->magenta->visible);
            entry.push_back(chosen->visible);
            // By the 25th sample, a good 0.4 s after the answer, the other entries must have faded
            // out and been killed. The chosen one has to stay alive, since its flicker is still
            // running.
            if (i == 24) {
                for (int other : {1, 2}) {
                    PxSprite* item = menu->menuItems->member(other);
                    EXPECT_EQ(item->alpha, 0) << other;
                    EXPECT_FALSE(item->alive) << other;
                    EXPECT_FALSE(item->exists) << other;
                }
                EXPECT_TRUE(chosen->alive);
            }
        }
        if (flashing) {
            expectBlinks(changes(magenta, false), 9, 66);
        } else {
            EXPECT_EQ(changes(magenta, false), std::vector<int>{});
        }
        // The flicker may end on either phase, so the hidden state at the end is checked on its
        // own.
        EXPECT_FALSE(magenta.back());
        // 0.06 s is 3.6 frames: the gaps are 3 or 4 frames.
        expectBlinks(changes(entry, true), 4, 60);
        EXPECT_FALSE(entry.back());
        EXPECT_TRUE(MenuDriver::leaving(*menu)) << "the switch is requested when the flicker ends";
        EXPECT_TRUE(driver.reaches<FreeplayState>(1)) << "and no other screen comes first";
    }
}

TEST_F(MainMenuTest, EachEntryOpensItsScreen) {
    // The lookup knows more names than the menu lists: story_mode has a screen though it is none
    // of the three entries, and donate yields null.
    EXPECT_TRUE(dynamic_cast<StoryMenuState*>(MainMenuState::targetOf("story_mode").get()));
    EXPECT_FALSE(MainMenuState::targetOf("donate"));
    const struct {
        int downs;
        // The screen type is a template argument and cannot be stored in a table, so each row
        // carries a captureless lambda that names it.
        bool (*arrived)(MenuDriver&);
    } entries[] = {
        {0, [](MenuDriver& d) { return d.reaches<FreeplayState>(3); }},
        {1, [](MenuDriver& d) { return d.reaches<CreditsState>(3); }},
        {2, [](MenuDriver& d) { return d.reaches<OptionsState>(3); }},
    };
    for (const auto& e : entries) {
        MainMenuState::curSelected = 0;
        driver.open<MainMenuState>();
        // Each DOWN is a tap of its own. Two codes in a single tap would arrive in the same frame
        // and could not count as two moves.
        for (int i = 0; i < e.downs; ++i) driver.tap({K::DOWN});
        driver.tap({K::ENTER});
        EXPECT_TRUE(e.arrived(driver)) << e.downs;
        // Each stand-in leaves for a new menu (once its fade-in is over),
        // which reopens on the entry.
        driver.run(0.8);
        driver.tap({K::ESCAPE});
        ASSERT_TRUE(driver.reaches<MainMenuState>(2)) << e.downs;
        EXPECT_EQ(MainMenuState::curSelected, e.downs);
    }
    EXPECT_EQ(Paths::currentLevel, "shared") << "options went through the loading step";
}

// --- leaving -------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheEditorKeyOpensTheChooserUnlessEnterFiredWithIt) {
    driver.open<MainMenuState>();
    driver.tap({K::SEVEN});
    EXPECT_TRUE(driver.reaches<MasterEditorMenu>(1));
    driver.run(0.8);
    driver.tap({K::ESCAPE});
    ASSERT_TRUE(driver.reaches<MainMenuState>(1));

    // A fresh menu without a fade-in, standing on entry 0. Both keys land in one frame, and
    // arriving at freeplay shows that ENTER won although SEVEN was dispatched first.
    rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
    driver.tap({K::SEVEN, K::ENTER});
    EXPECT_TRUE(driver.reaches<FreeplayState>(2));
}

TEST_F(MainMenuTest, BackGoesToTheTitleAndNothingElseThatFrame) {
    // The second list presses all three answers in one frame. Escape must win, so the checks below
    // look for traces of a confirmation: its sound, a hidden entry or the magenta background.
    for (std::initializer_list<int> keys : {std::initializer_list<int>{K::ESCAPE},
                                            std::initializer_list<int>{K::ESCAPE, K::ENTER, K::SEVEN}}) {
        rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
        driver.tap(keys);
        EXPECT_TRUE(menu->selectedSomethin);
        if (driver.audio) {
            EXPECT_EQ(MenuDriver::playing("cancelMenu"), std::vector<double>{1});
        }
        // This needs no audio guard, because without a device the list is empty anyway.
        EXPECT_EQ(MenuDriver::playing("confirmMenu"), std::vector<double>{});
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->menuItems->member(i)->visible);
        EXPECT_FALSE(menu->magenta->visible);
        EXPECT_TRUE(driver.reaches<TitleState>(1)) << keys.size();
    }
}

// The whole road: title, menu, and back to a title that skips its intro.
TEST_F(MainMenuTest, BackFromTheMenuReachesATitleWithoutItsIntro) {
    if (!driver.audio) GTEST_SKIP() << "no loopback audio device";
    UserDataFolder folder("tamblo_menu_");
    // Shared objects are cached for the whole process. Dropping the cache makes the save below be
    // opened in the temporary folder instead of reusing one from an earlier test.
    PxSharedObject::resetCache();
    TitleState::staticInit();
    {
        // The main save as a run that answered the flashing-lights warning left it.
        auto slot = rt::make<PxSave>();
        ASSERT_TRUE(slot->bind("tamblo", rt::Dynamic("mosswick99")));
        slot->data->set("flashing", rt::Dynamic(true));
        ASSERT_TRUE(slot->flush());
        // Dropped once more after the flush, so that the title reads the setting from disk as a
        // new run would.
        PxSharedObject::resetCache();
    }
    driver.open<TitleState>();
    driver.run(1.1);
    // Two separate presses lead from the title to the menu, with a few frames between them so that
    // they are not taken for one.
    driver.tap({K::ENTER});
    driver.run(0.1);
    driver.tap({K::ENTER});
    ASSERT_TRUE(driver.reaches<MainMenuState>(3));
    // The menu answers as soon as it is reached, so no wait for a fade-in is needed here, unlike
    // on the screens it leads to.
    driver.tap({K::ESCAPE});
    ASSERT_TRUE(driver.reaches<TitleState>(2));
    // Holding a Ref keeps this title valid for the checks after the long runs below.
    rt::Ref<TitleState> title(driver.screen<TitleState>());
    driver.run(1.2);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_LT(title->members->indexOf(title->credGroup.get()), 0) << "no intro layer over the title";
    // Intro lines would appear over time, so three more seconds pass before the group is judged to
    // have stayed empty.
    driver.run(3);
    EXPECT_EQ(title->textGroup->length, 0) << "no intro lines";

    // This test ran the title's real start-up, which leaves process-wide state behind. It is reset
    // here so that later tests do not inherit the save, the controls or the presence client.
    PlayerSettings::reset();
    TitleState::staticInit();
    DiscordClient::isInitialized = false;
    PxSharedObject::resetCache();
}

// --- music and the toast -------------------------------------------------------------------

TEST_F(MainMenuTest, QuietMusicRisesToPointEightAndLoudMusicStays) {
    if (!driver.audio) GTEST_SKIP() << "no loopback audio device";
    // The volume rises by 0.5 a second: from 0.5 it is near 0.65 after 0.3 s, and after 0.7 s it
    // would be 0.85 but is held at 0.8. Music that starts at 1.0 is already above the limit and
    // must not be lowered.
    for (double start : {0.5, 1.0}) {
        PxG::sound->playMusic(rt::Dynamic(Paths::sound(std::string("scrollMenu"))), start);
        driver.open<MainMenuState>();
        driver.run(0.3);
        if (start < 0.8) {
            EXPECT_NEAR(PxG::sound->music->get_volume(), 0.65, 0.02);
        }
        driver.run(0.4);
        EXPECT_NEAR(PxG::sound->music->get_volume(), start < 0.8 ? 0.8 : start, 0.01) << start;
    }
}

TEST_F(MainMenuTest, GiveAchievementShowsTheToastOnTheTopCamera) {
    rt::Ref<MainMenuState> menu = driver.open<MainMenuState>();
    const int before = menu->members->length();
    menu->giveAchievement();
    ASSERT_EQ(menu->members->length(), before + 1);
    // The toast is the one new member and sits at the end of the list, so the old length is its
    // index.
    auto* toast = dynamic_cast<AchievementObject*>(menu->members->at(before));
    ASSERT_TRUE(toast);
    auto* title = dynamic_cast<PxText*>(toast->member(1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Freaky on a Vesperline");
    ASSERT_TRUE(toast->get_cameras());
    // Exactly one camera: with the game's camera in the list too, the toast would be drawn twice.
    EXPECT_EQ(toast->get_cameras()->length(), 1);
    EXPECT_EQ(toast->get_cameras()->at(0), menu->camAchievement.get());
    if (driver.audio) {
        EXPECT_EQ(MenuDriver::playing("confirmMenu"), std::vector<double>{0.5});
    }
    EXPECT_TRUE(playtest::PlayWorld::traced("Giving achievement \"vesperline_play\""));
}

// --- the outdated-version screen -------------------------------------------------------------

TEST_F(MainMenuTest, OutdatedTextNamesBothVersions) {
    rt::Ref<OutdatedState> screen = driver.open<OutdatedState>();
    EXPECT_EQ(screen->warnText->text,
              "Sup bro, looks like you're running an   \n\n\t\t\toutdated version of Velkin Engine (0.5.2h),\n\n\t\t\t"
              "please update to !\n\n\t\t\tPress ESCAPE to proceed anyway.\n\n\t\t\t\n\n\t\t\tThank you for using "
              "the Engine!");
    EXPECT_DOUBLE_EQ(screen->warnText->y, (720 - screen->warnText->height) / 2);
}

// leftState is static and is reset only in setUp, not between the visits. The second and third
// rounds therefore also prove that having answered once does not make a later screen deaf.
TEST_F(MainMenuTest, OutdatedEnterOpensThePageEscapeDoesNotAndEachVisitAnswers) {
    const struct {
        int key;
        bool opens;
    } visits[] = {{K::ENTER, true}, {K::ESCAPE, false}, {K::ENTER, true}};
    size_t pages = 0;
    for (const auto& visit : visits) {
        rt::Ref<OutdatedState> screen = driver.open<OutdatedState>();
        driver.tap({visit.key});
        // The list of opened pages grows over the visits, so the expected sizes are 1, 1 and 2.
        if (visit.opens) ++pages;
        ASSERT_EQ(driver.opened.size(), pages);
        if (visit.opens) {
            EXPECT_EQ(driver.opened.back(), (std::vector<std::string>{"xdg-open", OutdatedState::downloadPage}));
        }
        if (driver.audio) {
            EXPECT_EQ(MenuDriver::playing("cancelMenu"), std::vector<double>{1});
        }

        // Keys during the fade change nothing; the menu is asked for after 1 s.
        driver.tap({K::ENTER});
        // With the tap before it this makes 55 frames since the answer, just short of 1 s. The six
        // frames that follow bring it to 61, just past it, so the end of the fade is pinned from
        // both sides.
        driver.run(0.9);
        EXPECT_EQ(driver.opened.size(), pages);
        EXPECT_GT(screen->warnText->alpha, 0);
        EXPECT_FALSE(MenuDriver::leaving(*screen));
        driver.run(0.1);
        EXPECT_EQ(screen->warnText->alpha, 0);
        EXPECT_TRUE(MenuDriver::leaving(*screen));
        EXPECT_TRUE(driver.reaches<MainMenuState>(1));
    }
}

// --- the picture -----------------------------------------------------------------------------

class MainMenuPicture : public playtest::PlayPictureTest {};

TEST_F(MainMenuPicture, CreditsHighlighted) {
    // This driver leaves audio false, so no sound is mixed and the fixture needs no device.
    MenuDriver driver(world);
    driver.setUp();
    // Has to come after setUp, which puts the selection back to 0.
    MainMenuState::curSelected = 1;
    driver.open<MainMenuState>();
    driver.run(0.2);
    std::vector<uint32_t> px = renderStage(*world.stage);
    pixietest::saveScreenshot(px, "main-menu-credits.png");
    // The highlighted entry's purple rim, in the middle row only; the
    // others' near-white letters in theirs.
    auto count = [&](int top, bool (*wanted)(int, int, int)) {
        int n = 0;
        for (int y = top; y < top + 100; y += 2)
            for (int x = 300; x < 980; x += 2) {
                const uint32_t c = at(px, x, y);
                // The pixel is unpacked with red in bits 16 to 23, green below it and blue lowest;
                // the top byte is ignored.
                n += wanted(int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF);
            }
        return n;
    };
    auto purple = [](int r, int g, int b) { return r > 80 && r < 140 && g < 70 && b > 110; };
    auto white = [](int r, int g, int b) { return r > 225 && g > 220 && b > 240; };
    EXPECT_GT(count(308, purple), 500);
    EXPECT_EQ(count(108, purple), 0);
    EXPECT_EQ(count(508, purple), 0);
    EXPECT_GT(count(108, white), 1000);
    EXPECT_GT(count(508, white), 1000);
    // Called by hand because the fixture knows nothing of the driver. The checks above are
    // EXPECTs, which do not leave the test, so a failed one still lets the spawner be removed.
    driver.tearDown();
}

} // namespace
