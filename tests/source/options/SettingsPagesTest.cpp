// The options pages in a running game: their rows as the player sees them,
// the description box and the character preview, the values each row
// writes into ClientPrefs and what the change callbacks do to the game.
#include "../MenuKeysFixture.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/text/PxText.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/Character.h"
#include "source/CheckboxThingie.h"
#include "source/Discord.h"
#include "source/Main.h"
#include "source/openfl/display/FPS.h"
#include "source/options/CustomOptionSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/Option.h"
#include "source/options/OptionsState.h"
#include "source/options/VisualsUISubState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using K = PxKey;

// The settings are static and outlive a test, so they are put back both before and after each one;
// a value written here cannot leak into the next test.
class OptionTest : public ::testing::Test {
protected:
    void SetUp() override { ClientPrefs::staticInit(); }
    void TearDown() override { ClientPrefs::staticInit(); }
};

TEST_F(OptionTest, ARowReadsAndWritesTheSettingNamedByItsVariable) {
    // Built without a description, which then reads as an empty string. The last argument is the
    // row's default.
    auto framerate = rt::make<Option>("Framerate", std::nullopt, "framerate", std::string("int"), rt::Dynamic(60));
    EXPECT_EQ(framerate->description, "");
    EXPECT_EQ(framerate->getValue(), rt::Dynamic(60));
    // The number must stay an int inside the Dynamic; equality with 60 alone would not show that.
    EXPECT_TRUE(framerate->getValue().isInt());
    framerate->setValue(rt::Dynamic(144));
    EXPECT_EQ(ClientPrefs::framerate, 144);

    // Set before the row is built, because building it looks up the stored value among the
    // choices.
    ClientPrefs::timeBarType = "Song Name";
    auto timeBar = rt::make<Option>("Time Bar:", std::string("What?"), "timeBarType", std::string("string"),
                                    rt::Dynamic("Time Left"),
                                    GameplayOption::choices({"Time Left", "Time Elapsed", "Song Name", "Disabled"}));
    // Counted from zero, "Song Name" is choice 2. Had the default "Time Left" replaced the stored
    // value, this would be 0.
    EXPECT_EQ(timeBar->curOption, 2) << "the stored setting is kept and found";
    // A choice is stored as its text, not as its index in the list.
    timeBar->setValue(rt::Dynamic("Disabled"));
    EXPECT_EQ(ClientPrefs::timeBarType, "Disabled");

    // A name ClientPrefs does not have reads null and takes nothing.
    auto unknown = rt::make<Option>("Nothing", std::string(), "noSuchSetting", std::string("bool"));
    EXPECT_TRUE(unknown->getValue().isNull());
    unknown->setValue(rt::Dynamic(true));
    EXPECT_TRUE(unknown->getValue().isNull());
}

// Every test starts in a PlayLobby, and the pages open over it as substates, except where a test
// opens another state itself.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_pages_");
        keys.open(rt::make<PlayLobby>());
    }
    // The counter, both frame rates and the hub's selection are globals that tests here change, so
    // they are put back by hand. The draw rate is lowered before the update rate, which keeps it
    // from standing above the update rate in between.
    void TearDown() override {
        Main::fpsVar = nullptr;
        PxG::set_drawFramerate(60);
        PxG::set_updateFramerate(60);
        keys.tearDown();
        OptionsState::curSelected = 0;
    }

    // Opens a page and lets five frames pass before the test sends keys. Tests that only read the
    // rows, or that need the very first frames, call keys.over directly.
    template <class P>
    rt::Ref<P> openPage() {
        rt::Ref<P> page = keys.over(rt::make<P>());
        keys.frames(5);
        return page;
    }
    // Walks down until the row is found, relying on the selection wrapping from the last row to
    // the first, so rows above the current one are reached too. Twelve taps are enough for a full
    // round of the longest page, which has 11 rows. A failed ASSERT leaves only this helper; the
    // calling test runs on.
    void select(BaseOptionsMenu& page, const std::string& name) {
        for (int i = 0; i < 12 && page.curOption->name != name; ++i) keys.tap(K::DOWN);
        keys.step();
        ASSERT_EQ(page.curOption->name, name);
    }
    static std::string text(BaseOptionsMenu& page) {
        return page.curOption->get_text() ? *page.curOption->get_text() : std::string("(none)");
    }
    // Null when the row is not an Option; callers pass indices of rows the page lists.
    static Option* option(BaseOptionsMenu& page, int i) { return dynamic_cast<Option*>(page.row(i)); }

    menutest::MenuKeys keys;
};

// --- what each page lists ------------------------------------------------------------------------

TEST_F(PagesTest, EachPageListsItsRowsInOrder) {
    struct Row {
        const char* name;
        const char* variable;
        const char* type;
        const char* text; // the value text, "(none)" on a box row
    };
    // Flattens each row to one string, such as "Framerate|framerate|int|60 FPS", so a single
    // comparison checks count, order and content, and a failure prints both lists readably.
    const auto rowsOf = [](BaseOptionsMenu& page) {
        std::vector<std::string> out;
        for (int i = 0; i < page.optionsArray->length(); ++i) {
            Option* o = option(page, i);
            out.push_back(o->name + "|" + o->variable + "|" + o->get_type() + "|" +
                          (o->get_text() ? *o->get_text() : std::string("(none)")));
        }
        return out;
    };
    // Must join the fields in the same order and with the same separator as rowsOf.
    const auto expect = [](std::initializer_list<Row> rows) {
        std::vector<std::string> out;
        for (const Row& r : rows) out.push_back(std::string(r.name) + "|" + r.variable + "|" + r.type + "|" + r.text);
        return out;
    };
    EXPECT_EQ(rowsOf(*keys.over(rt::make<GraphicsSettingsSubState>())),
              expect({{"Low Quality", "lowQuality", "bool", "(none)"},
                      {"Shaders", "shaders", "bool", "(none)"},
                      {"Anti-Aliasing", "globalAntialiasing", "bool", "(none)"},
                      {"Framerate", "framerate", "int", "60 FPS"}}));
    EXPECT_EQ(rowsOf(*keys.over(rt::make<VisualsUISubState>())),
              expect({{"Note Splashes", "noteSplashes", "bool", "(none)"},
                      {"Hide HUD", "hideHud", "bool", "(none)"},
                      {"Time Bar:", "timeBarType", "string", "Time Left"},
                      {"Flashing Lights", "flashing", "bool", "(none)"},
                      {"Camera Zooms", "camZooms", "bool", "(none)"},
                      {"Score Text Zoom on Hit", "scoreZoom", "bool", "(none)"},
                      {"Health Bar Transparency", "healthBarAlpha", "percent", "100%"},
                      {"FPS Counter", "showFPS", "bool", "(none)"},
                      {"Pause Screen Song:", "pauseMusic", "string", "Tea Time"}}));
    // The texts depend on the type: a percent is stored as a fraction and shown whole, the ms unit
    // belongs to the row, and the float 10 shows no decimal point.
    EXPECT_EQ(rowsOf(*keys.over(rt::make<GameplaySettingsSubState>())),
              expect({{"Controller Mode", "controllerMode", "bool", "(none)"},
                      {"Downscroll", "downScroll", "bool", "(none)"},
                      {"Middlescroll", "middleScroll", "bool", "(none)"},
                      {"Ghost Tapping", "ghostTapping", "bool", "(none)"},
                      {"Disable Reset Button", "noReset", "bool", "(none)"},
                      {"Hitsound Volume", "hitsoundVolume", "percent", "0%"},
                      {"Rating Offset", "ratingOffset", "int", "0ms"},
                      {"Sick! Hit Window", "sickWindow", "int", "45ms"},
                      {"Good Hit Window", "goodWindow", "int", "90ms"},
                      {"Bad Hit Window", "badWindow", "int", "135ms"},
                      {"Safe Frames", "safeFrames", "float", "10"}}));
    EXPECT_EQ(rowsOf(*keys.over(rt::make<CustomOptionSubState>())),
              expect({{"Directional Camera", "directionalCam", "bool", "(none)"},
                      {"Double Note Ghosts", "doubleNoteGhostsOn", "bool", "(none)"}}));
}

TEST_F(PagesTest, DescriptionsAreShownAsWritten) {
    rt::Ref<GameplaySettingsSubState> page = openPage<GameplaySettingsSubState>();
    // The line break is part of the description itself, not a result of wrapping.
    EXPECT_EQ(page->descText->text, "Check this if you want to play with\na controller instead of using your Keyboard.");
    select(*page, "Hitsound Volume");
    // The quotation mark after the full stop belongs to the expected text; the description is
    // compared character by character.
    EXPECT_EQ(page->descText->text, "Funny notes does \"Tick!\" when you hit them.\"");
    rt::Ref<CustomOptionSubState> custom = keys.over(rt::make<CustomOptionSubState>());
    // Read from the row instead of the description box, since the page opens on row 0 and the box
    // shows the selected row only.
    EXPECT_EQ(option(*custom, 1)->description,
              "If checked, when double notes are succesfully clicked, a after-image of the character will appear and "
              "vanish.");
}

// --- the screen ------------------------------------------------------------------------------------

TEST_F(PagesTest, TitleBackdropRowsAndThePreviewJustAboveTheBackdrop) {
    rt::Ref<GraphicsSettingsSubState> page = keys.over(rt::make<GraphicsSettingsSubState>());
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Graphics Settings Menu");
    EXPECT_EQ(page->title, std::optional<std::string>("Graphics"));

    // The position in members decides the stacking: backdrop at 0, character at 1, rows at 2.
    // Adding something between them in the page breaks these checks.
    auto* bg = dynamic_cast<PxSprite*>(page->members->at(0));
    ASSERT_TRUE(bg);
    EXPECT_GT(bg->get_width(), 1000) << "the blue backdrop is loaded";
    EXPECT_EQ(page->members->at(1), page->boyfriend.get());
    ASSERT_TRUE(page->boyfriend);
    EXPECT_EQ(page->boyfriend->curCharacter, "bf");
    EXPECT_TRUE(page->boyfriend->isPlayer);
    EXPECT_EQ(page->members->at(2), page->grpOptions.get());

    // Searched by its text, so the title may stand anywhere among the members. No row of this page
    // has exactly this text.
    Alphabet* title = nullptr;
    for (int i = 0; i < page->members->length(); ++i)
        if (auto* a = dynamic_cast<Alphabet*>(page->members->at(i)); a && a->text == "Graphics") title = a;
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isBold);
    EXPECT_EQ(title->textSize, 0.6);
    EXPECT_EQ(title->x, 60);
    EXPECT_EQ(title->y, 40);
    EXPECT_EQ(title->alpha, 0.4);

    // Box rows keep their place; the value row moves left by 80.
    Alphabet* lowQuality = page->grpOptions->member(0);
    Alphabet* framerate = page->grpOptions->member(3);
    EXPECT_FALSE(lowQuality->isBold);
    EXPECT_EQ(lowQuality->xAdd, 200);
    // 200 less the 80 a value row gives up.
    EXPECT_EQ(framerate->xAdd, 120);
    // Rows are placed relative to the selected one: row 3 with row 0 selected.
    EXPECT_EQ(framerate->targetY, 3);
    // Boxes and value texts are grouped by kind, not by row number: box 0 belongs to row 0, while
    // value text 0 belongs to Framerate in row 3, the page's one value row.
    CheckboxThingie* box = page->checkboxGroup->member(0);
    EXPECT_EQ(box->offsetX, 0);
    EXPECT_EQ(box->offsetY, 0);
    AttachedText* value = page->grpTexts->member(0);
    EXPECT_FALSE(value->isBold);
    EXPECT_EQ(value->textSize, 1);
    // The 80 taken from the row's own place comes back here as the gap between name and value.
    EXPECT_EQ(value->offsetX, framerate->get_width() + 80);
    EXPECT_EQ(value->text, "60 FPS");
}

TEST_F(PagesTest, TheDescriptionBoxFramesTheTextOnOneLineOrTwo) {
    rt::Ref<GraphicsSettingsSubState> page = openPage<GraphicsSettingsSubState>();
    // The first description takes two lines and the second one, so the box has to be resized
    // between rows.
    for (const char* name : {"Low Quality", "Shaders", "Framerate"}) {
        select(*page, name);
        SCOPED_TRACE(name);
        PxText& text = *page->descText;
        // Centred on the 720 high screen, then moved down 270: a text 60 high would stand at (720
        // - 60) / 2 + 270 = 600.
        EXPECT_NEAR(text.y, (720 - text.get_height()) / 2 + 270, 1e-9);
        EXPECT_EQ(page->descBox->x, text.x - 10);
        EXPECT_EQ(page->descBox->y, text.y - 10);
        // 20 more than the text, less the 10 on the left, leaves 10 on the right; the 25 in height
        // leaves 15 below. The floor is needed because the box has whole pixels while the text may
        // measure a fraction.
        EXPECT_EQ(page->descBox->get_width(), std::floor(text.get_width() + 20));
        EXPECT_EQ(page->descBox->get_height(), std::floor(text.get_height() + 25));
    }
    select(*page, "Low Quality");
    // Guards the loop above: if both descriptions had the same height, it would prove nothing
    // about resizing.
    const double twoLines = page->descText->get_height();
    select(*page, "Shaders");
    EXPECT_LT(page->descText->get_height(), twoLines);
}

TEST_F(PagesTest, ThePreviewShowsAndDancesOnlyOnAntiAliasing) {
    rt::Ref<GraphicsSettingsSubState> page = openPage<GraphicsSettingsSubState>();
    Character& bf = *page->boyfriend;
    // The page opens on Low Quality, a row without a preview.
    EXPECT_FALSE(bf.visible);
    select(*page, "Anti-Aliasing");
    EXPECT_TRUE(bf.visible);
    // It keeps dancing: a clip plays in nearly every frame of three seconds.
    int dancing = 0;
    for (int frame = 0; frame < 180; ++frame) {
        keys.step();
        // Adds 1 for a frame with a clip still running, 0 when there is none or it has finished.
        dancing += bf.animation->get_curAnim() && !bf.animation->get_curAnim()->finished;
    }
    // Leaves room for up to 19 idle frames, those between the end of one clip and the start of the
    // next.
    EXPECT_GT(dancing, 160);
    keys.tap(K::DOWN);
    EXPECT_FALSE(bf.visible);

    // Unchecking anti-aliasing reaches the page's sprites but not its texts.
    select(*page, "Anti-Aliasing");
    // Toggles the setting, and the row's change callback passes the new value on to the sprites
    // already on screen.
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_FALSE(ClientPrefs::globalAntialiasing);
    EXPECT_FALSE(bf.antialiasing);
    EXPECT_FALSE(page->descBox->antialiasing);
    EXPECT_FALSE(dynamic_cast<PxSprite*>(page->members->at(0))->antialiasing);
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_TRUE(bf.antialiasing);
    EXPECT_TRUE(page->descBox->antialiasing);
}

TEST_F(PagesTest, FramerateClimbsFiftyASecondToTheTopAndTheGameFollows) {
    rt::Ref<GraphicsSettingsSubState> page = openPage<GraphicsSettingsSubState>();
    select(*page, "Framerate");
    // The key stays down until the release further below. The first frame changes the value by
    // one; the climb starts only after a delay.
    keys.press(K::RIGHT);
    keys.step();
    EXPECT_EQ(text(*page), "61 FPS");
    EXPECT_EQ(PxG::updateFramerate, 61);
    EXPECT_EQ(PxG::drawFramerate, 61);
    // The game now steps faster: count in game time, not frames.
    const auto held = [&](double seconds) {
        const double until = keys.world.now + seconds * 1000;
        while (keys.world.now < until) keys.step(5);
    };
    held(0.5);
    const int atHalf = ClientPrefs::framerate;
    // Half a second is the delay before climbing, so the value has hardly moved from 61.
    EXPECT_LE(atHalf, 62);
    held(1);
    EXPECT_NEAR(ClientPrefs::framerate, atHalf + 50, 4);
    EXPECT_EQ(PxG::drawFramerate, ClientPrefs::framerate);
    EXPECT_EQ(PxG::updateFramerate, ClientPrefs::framerate);
    // From about 111, three more seconds at 50 a second would pass 240, so the row must stop at
    // its maximum.
    held(3);
    keys.release(K::RIGHT);
    keys.step();
    EXPECT_EQ(ClientPrefs::framerate, 240);
    EXPECT_EQ(text(*page), "240 FPS");
    EXPECT_EQ(PxG::updateFramerate, 240);

    // A reset has to run the change callback as well, or the game would keep running at 240 while
    // the row shows 60.
    keys.tap(K::R);
    keys.step();
    EXPECT_EQ(ClientPrefs::framerate, 60);
    EXPECT_EQ(text(*page), "60 FPS");
    EXPECT_EQ(PxG::updateFramerate, 60);
    EXPECT_EQ(PxG::drawFramerate, 60);
}

TEST_F(PagesTest, RatingOffsetClimbsAtItsSpeedEvenAtTwoHundredFortyFrames) {
    // The update rate is raised first, the reverse of the order in TearDown.
    PxG::set_updateFramerate(240);
    PxG::set_drawFramerate(240);
    rt::Ref<GameplaySettingsSubState> page = openPage<GameplaySettingsSubState>();
    select(*page, "Rating Offset");
    // One frame of the game a call: a twelfth of a unit a frame once held.
    int shown = 0;
    // A frame lasts 4.17 ms but a step takes whole ones, so lengths come from the rounded running
    // total: 4, 4, 5, 4 and so on, exactly 1000 ms in 240 frames. The count carries over between
    // calls, so no error builds up.
    const auto frames = [&](int count) {
        for (int k = 0; k < count; ++k, ++shown)
            keys.step(int(std::lround((shown + 1) * 1000.0 / 240) - std::lround(shown * 1000.0 / 240)));
    };
    keys.press(K::RIGHT);
    frames(1);
    EXPECT_EQ(ClientPrefs::ratingOffset, 1);
    frames(120 + 240); // half a second, then a second of climbing
    // 1 from the press, then 240 frames of a twelfth each: 1 + 20 = 21.
    EXPECT_NEAR(ClientPrefs::ratingOffset, 21, 1);
    frames(240);
    // Another 20 would give 41; the row stops at its maximum of 30.
    EXPECT_EQ(ClientPrefs::ratingOffset, 30);
    EXPECT_EQ(text(*page), "30ms");
    keys.release(K::RIGHT);
    frames(1);

    keys.press(K::LEFT);
    // From 30 to -30 is 60 units at 20 a second, 3 seconds after the half second's delay, so five
    // seconds surely reach the minimum.
    frames(240 * 5);
    keys.release(K::LEFT);
    frames(1);
    EXPECT_EQ(ClientPrefs::ratingOffset, -30);
    EXPECT_EQ(text(*page), "-30ms");
}

TEST_F(PagesTest, PercentRowsStepATenthAndShowWholePercents) {
    rt::Ref<VisualsUISubState> page = openPage<VisualsUISubState>();
    select(*page, "Health Bar Transparency");
    EXPECT_EQ(text(*page), "100%");
    keys.tap(K::LEFT);
    keys.step();
    EXPECT_EQ(ClientPrefs::healthBarAlpha, 0.9);
    EXPECT_EQ(text(*page), "90%");
    keys.tap(K::RIGHT);
    // The first tap already reaches 100%; this one must not go beyond it.
    keys.tap(K::RIGHT);
    keys.step();
    EXPECT_EQ(ClientPrefs::healthBarAlpha, 1);
    EXPECT_EQ(text(*page), "100%");
}

TEST_F(PagesTest, TheCounterFollowsFPSCounterAtOnce) {
    // Made by the test, as the callback needs a counter to show or hide.
    Main::fpsVar = rt::make<FPS>(10, 3, 0xFFFFFF);
    rt::Ref<VisualsUISubState> page = openPage<VisualsUISubState>();
    select(*page, "FPS Counter");
    keys.tap(K::ENTER);
    EXPECT_FALSE(ClientPrefs::showFPS);
    EXPECT_FALSE(Main::fpsVar->visible());
    keys.tap(K::ENTER);
    EXPECT_TRUE(Main::fpsVar->visible());
}

TEST_F(PagesTest, APauseSongPreviewsAndTheMenuMusicComesBackFromItsStart) {
    if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
    PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
    // Lets the song get well past its start, so that a restart can later be told from one that
    // simply went on.
    keys.frames(60);
    rt::Ref<PxSound> menuMusic = PxG::sound->music;
    ASSERT_TRUE(menuMusic);
    ASSERT_GT(menuMusic->get_time(), 500);

    rt::Ref<VisualsUISubState> page = openPage<VisualsUISubState>();
    select(*page, "Pause Screen Song:");
    keys.tap(K::RIGHT); // "Tea Time" wraps to "None"
    keys.step();
    EXPECT_EQ(ClientPrefs::pauseMusic, "None");
    // Choosing "None" mutes the menu music; it is neither stopped nor replaced.
    EXPECT_EQ(PxG::sound->music, menuMusic);
    EXPECT_EQ(menuMusic->get_volume(), 0);
    EXPECT_TRUE(page->changedMusic);
    keys.frames(30);
    EXPECT_EQ(menuMusic->get_volume(), 0) << "silent while the page is open";

    keys.tap(K::RIGHT); // "Breakfast" plays
    keys.step();
    // Found in the shared library though no week has set a level yet.
    ASSERT_TRUE(Paths::music(std::string("breakfast")));
    ASSERT_TRUE(PxG::sound->music && PxG::sound->music->_sound);
    EXPECT_EQ(PxG::sound->music->_sound->length(), Paths::music(std::string("breakfast"))->length());
    // The preview must not inherit the volume 0 left by "None".
    EXPECT_EQ(PxG::sound->music->get_volume(), 1);

    keys.tap(K::ESCAPE);
    keys.frames(3);
    EXPECT_FALSE(keys.world.game->_state->subState);
    ASSERT_TRUE(PxG::sound->music);
    // The same sound data as before, while the time below shows that it started afresh.
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("freakyMenu")));
    EXPECT_LT(PxG::sound->music->get_time(), 200) << "from its start";
    EXPECT_EQ(PxG::sound->music->get_volume(), 1);
}

TEST_F(PagesTest, ResetPutsBackThePagesOwnRowsOnly) {
    // Framerate is on the Graphics page; the other four belong to the page opened here. All are
    // moved off their defaults beforehand.
    ClientPrefs::framerate = 144;
    ClientPrefs::downScroll = true;
    ClientPrefs::ratingOffset = -12;
    ClientPrefs::safeFrames = 4.5;
    ClientPrefs::hitsoundVolume = 0.3;
    rt::Ref<GameplaySettingsSubState> page = openPage<GameplaySettingsSubState>();
    // Pressed on the first row, yet the whole page is reset.
    keys.tap(K::R);
    keys.step();
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::ratingOffset, 0);
    EXPECT_EQ(ClientPrefs::safeFrames, 10);
    EXPECT_EQ(ClientPrefs::hitsoundVolume, 0);
    EXPECT_EQ(ClientPrefs::framerate, 144) << "another page's row";
    // Box 1 is Downscroll's, and it must follow the reset value on screen too.
    EXPECT_FALSE(page->checkboxGroup->member(1)->daValue);
    // One sound for the whole reset, not one for each row.
    if (keys.audio) { EXPECT_EQ(keys.playing("cancelMenu"), 1); }
}

TEST_F(PagesTest, BackClosesAPageEvenInItsFirstFrames) {
    // Opened without openPage, whose five frames would skip the moment under test.
    keys.over(rt::make<CustomOptionSubState>());
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_FALSE(keys.world.game->_state->subState);
}

TEST_F(PagesTest, ACheckedDownscrollIsReadBackByAFreshStart) {
    rt::Ref<OptionsState> hub = keys.open(rt::make<OptionsState>());
    // Jumps straight to the entry; changeSelection then brings the hub in line with it. The cast
    // below confirms that ENTER opened the right page.
    OptionsState::curSelected = 5;
    hub->changeSelection();
    keys.frames(2);
    keys.tap(K::ENTER);
    keys.step();
    auto* page = dynamic_cast<GameplaySettingsSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    keys.frames(5);
    select(*page, "Downscroll");
    keys.tap(K::ENTER);
    keys.step();
    ASSERT_TRUE(ClientPrefs::downScroll);
    // Closing the page must leave the setting written to disk, as the rest of the test reads it
    // from there.
    keys.tap(K::ESCAPE);
    keys.step();
    ASSERT_FALSE(hub->subState);

    // What a new run of the program does at start.
    ClientPrefs::staticInit();
    // Shows that the checked value is gone from memory, so the final true can only come from the
    // save.
    ASSERT_FALSE(ClientPrefs::downScroll);
    // Replaces the save held in memory with the one on disk; it has to come before loadPrefs,
    // which reads from it.
    PxG::save = menutest::MenuKeys::savedOnDisk();
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::downScroll);
}

} // namespace
