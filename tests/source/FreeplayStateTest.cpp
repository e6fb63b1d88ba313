// Free play and the score reset in a running game: week files of the test's
// own in a temporary game folder (so only they are listed), the generated
// pictures, charts and tracks read from the build's libraries, the music on
// the loopback device and a fresh per-user folder for the saved scores.
#include "PlayFixture.h"
#include "WeekFolder.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/audio/LoopbackAudio.h"
#include "runtime/Num.h"
#include "source/Alphabet.h"
#include "source/FreeplayState.h"
#include "source/GameplayChangersSubstate.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/MainMenuState.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/ResetScoreSubState.h"
#include "source/StoryMenuState.h"
#include "source/WeekData.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the free play menu inside a simulated game: each test writes week files, opens the menu,
// sends key events and reads back the menu's fields, the saved scores and the traces. A key event
// is followed by step(), which advances the game and then the audio by the same time. The
// selection, the last difficulty, the loaded weeks and the score maps are static and outlive a
// menu, so reset() clears them on both sides of a test. Week files and saved scores have to be in
// place before open(), because the menu builds its rows and reads the score as it opens.
class FreeplayTest : public ::testing::Test {
protected:
    // Without a loopback device the skip returns before anything is built, which is why TearDown()
    // has to return early as well. The per-user folder comes first, so that the save bound further
    // down belongs to this test.
    void SetUp() override {
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback audio device";
        user.emplace("tamblo_freeplay_");
        PxSharedObject::resetCache();
        world.setUp();
        game.emplace("tamblo_freeplay");
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        PxG::save->bind("tamblo", rt::Dynamic("mosswick99"));
        Highscore::load();
        // Runs after Highscore::load() on purpose: the maps it filled are replaced by empty ones,
        // so a test sees just the scores it saves itself.
        reset();
    }
    void TearDown() override {
        if (IsSkipped()) return;
        // The preview's vocals are held in a static and marked persistent, so they need a call of
        // their own here; leaving the menu does not end them.
        FreeplayState::destroyFreeplayVocals();
        if (PxG::sound) {
            PxG::sound->destroy(true);
            // The music pointer lives in the shared sound front end, so it is cleared to let the
            // next test start with no track.
            PxG::sound->music = nullptr;
        }
        world.tearDown();
        game.reset();
        reset();
        PlayerSettings::reset();
        PxSharedObject::resetCache();
        user.reset();
        platform::audio::close();
    }
    // Puts back every static that the tests change. A fresh completion map also undoes the null
    // that one test stores there, and the score maps are replaced by new maps keyed by strings.
    static void reset() {
        FreeplayState::curSelected = 0;
        FreeplayState::lastDifficultyName.clear();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
        for (auto* map : {&Highscore::songScores, &Highscore::songRating, &Highscore::weekScores})
            *map = rt::make<rt::Map>(rt::Map::KeyKind::String);
    }

    void week(const std::string& name, const std::string& songs, const std::string& extra = "") {
        game->week(name, songs, extra);
    }
    static std::string row(const std::string& song, const std::string& color = "[10, 20, 30]") {
        return contenttest::WeekFolder::row(song, color);
    }

    // Shows a new menu with both transitions skipped and runs one frame, so that callers can read
    // its songs and texts straight away. The returned reference keeps the menu readable after the
    // game has switched to another screen. Calling it again in one test builds a second menu over
    // the same static selection.
    rt::Ref<FreeplayState> open() {
        auto menu = rt::make<FreeplayState>();
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(menu);
        step();
        return menu;
    }
    // The game runs first and the mixer then renders the same number of milliseconds, so sounds
    // started in this frame are already heard in it; the pump comes last. The default 17 ms is
    // just over a sixtieth of a second.
    void step(int ms = 17) {
        world.frame(ms);
        audiotest::mix(ms);
        platform::audio::pump();
    }
    void key(int code, bool down) {
        // No character code: a letter with code 0 would be read as another key.
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  -1);
        world.stage->dispatchEvent(e);
    }
    // Press and release each get a frame of their own, so the game sees both edges and a second
    // tap of the same key counts as a new press. A tap therefore costs two frames, which matters
    // where time is counted.
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
        step();
    }
    // Lists the song names in row order. It expects every entry of the list to be a SongMetadata.
    static std::vector<std::string> names(const FreeplayState& menu) {
        std::vector<std::string> out;
        for (const rt::Dynamic& s : menu.songs->items) out.push_back(dynamic_cast<SongMetadata*>(s.asObject())->songName);
        return out;
    }
    // Null when the running screen is of another class, so it serves both as a question and as
    // access. The pointer does not own the screen.
    template <class S>
    S* screen() const {
        return dynamic_cast<S*>(world.game->_state.get());
    }

    // Optional, as is the week folder, so that it is made in SetUp() only once audio is there and
    // dropped in TearDown() at a chosen point.
    std::optional<UserDataFolder> user;
    playtest::PlayWorld world;
    std::optional<contenttest::WeekFolder> game;
};

// --- the list -------------------------------------------------------------------------------

TEST_F(FreeplayTest, LockedAndHiddenWeeksListNoSongsAndSkippedWeeksStillCount) {
    // Four weeks, one for each outcome: open, locked behind "alpha", open with two songs, and
    // hidden from free play.
    week("alpha", row("Tutorial"));
    week("locked", row("Morning Lane"), R"(, "startUnlocked": false, "weekBefore": "alpha")");
    week("third", row("Copper Wire") + "," + row("Short", "[300, -5]"));
    week("hidden", row("Secret"), R"(, "hideFreeplay": true)");

    rt::Ref<FreeplayState> menu = open();
    EXPECT_EQ(names(*menu), (std::vector<std::string>{"Tutorial", "Copper Wire", "Short"}));
    // "Copper Wire" is row 1 but comes from the third week file, so its week is 2: the number is a
    // place among the weeks and not among the listed rows.
    EXPECT_EQ(menu->song(1)->week, 2) << "the locked week still counts";
    // The default colour [10, 20, 30] is 0A, 14, 1E in hex, with full opacity in front.
    EXPECT_EQ(static_cast<uint32_t>(menu->song(0)->color), 0xFF0A141Eu);
    // With two parts instead of three the list is not clamped as [300, -5, 128] is elsewhere; the
    // whole colour is replaced by a fixed one.
    EXPECT_EQ(static_cast<uint32_t>(menu->song(2)->color), 0xFF9271FDu) << "a short colour list";
    EXPECT_EQ(menu->song(0)->songCharacter, "dad");
    EXPECT_EQ(menu->iconArray->length(), 3);

    // A save whose completion map was not a map: read as empty.
    StoryMenuState::weekCompleted = nullptr;
    EXPECT_EQ(names(*open()).size(), 3u);

    // With "alpha" completed the locked week opens, and its song appears in its week's place,
    // between the first and the third week, not at the end.
    StoryMenuState::weekCompleted = rt::make<rt::Map>();
    StoryMenuState::weekCompleted->set(rt::Dynamic("alpha"), rt::Dynamic(true));
    EXPECT_EQ(names(*open()), (std::vector<std::string>{"Tutorial", "Morning Lane", "Copper Wire", "Short"}));
}

// Each song is a row made when the menu opens: a week lists at most its
// bound of them and the menu at most its own, the rest left out with a
// trace naming the week. (The bounds are lowered here.)
TEST_F(FreeplayTest, WeeksListAtMostTheirBoundOfSongs) {
    // The bounds are static, so the old values are taken as this object is made and put back by
    // its destructor, also when a failed assertion leaves the test early.
    struct Restore {
        int32_t perWeek = FreeplayState::maxSongsPerWeek, all = FreeplayState::maxSongs;
        ~Restore() {
            FreeplayState::maxSongsPerWeek = perWeek;
            FreeplayState::maxSongs = all;
        }
    } restore;
    // With 3 per week and 5 in all, "alpha" offers four songs and gets 3, "beta" gets the 2 places
    // that are left, and "gamma" gets none.
    FreeplayState::maxSongsPerWeek = 3;
    FreeplayState::maxSongs = 5;
    auto rows = [](const std::string& prefix, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + row(prefix + std::to_string(i));
        return out;
    };
    week("alpha", rows("A", 4));
    // The bare 7 is no song entry: it makes no row, and the trace counts 4 entries for this week,
    // not 5.
    week("beta", "7, " + rows("B", 4));
    week("gamma", rows("C", 1));
    rt::Ref<FreeplayState> menu = open();
    EXPECT_EQ(names(*menu), (std::vector<std::string>{"A0", "A1", "A2", "B0", "B1"}));
    // Rows and icons must stay equal in number, one of each for a listed song.
    EXPECT_EQ(menu->grpSongs->length, 5);
    EXPECT_EQ(menu->iconArray->length(), 5);
    EXPECT_TRUE(playtest::PlayWorld::traced("free play lists the first 3 songs of week alpha"));
    EXPECT_TRUE(playtest::PlayWorld::traced("the first 2 songs of week beta (of 4 entries), the most it shows in all"));
}

TEST_F(FreeplayTest, ClampedColoursAndSqueezedLongRows) {
    week("alpha", row("Tutorial", "[300, -5, 128]") + "," +
                      row("An Extremely Long Song Title For Squeezing Rows"));
    rt::Ref<FreeplayState> menu = open();
    // Each part is held to 0..255 by itself: 300 becomes FF, -5 becomes 00 and 128 stays 80.
    EXPECT_EQ(static_cast<uint32_t>(menu->song(0)->color), 0xFFFF0080u);
    Alphabet* shortRow = menu->grpSongs->member(0);
    Alphabet* longRow = menu->grpSongs->member(1);
    EXPECT_EQ(shortRow->scale.x(), 1);
    // The same text built outside the menu gives the natural width. A row wider than 980 is scaled
    // by 980 over that width, so one of 1960 would be drawn at 0.5. The assertion after it makes
    // sure the title is long enough to need squeezing at all.
    Alphabet unsqueezed(0, 0, longRow->text, true);
    ASSERT_GT(unsqueezed.get_width(), 980);
    EXPECT_NEAR(longRow->scale.x(), 980 / unsqueezed.get_width(), 1e-9);
    const AlphaCharacter* last = longRow->lettersArray->at(longRow->lettersArray->length() - 1);
    const AlphaCharacter* lastBefore = unsqueezed.lettersArray->at(unsqueezed.lettersArray->length() - 1);
    // The reference text starts at 0, so its glyph position is already relative; the row's own x
    // has to be taken off first. Scaling the glyphs without moving them would leave the last one
    // too far right.
    EXPECT_NEAR(last->x - longRow->x, lastBefore->x * longRow->scale.x(), 1) << "the glyphs close up";
}

TEST_F(FreeplayTest, EmptyListKeepsTheMenuUpAndOnlyBackAndControlAct) {
    // No week file was written, so there is no row to select, and each of the keys below would
    // need one.
    rt::Ref<FreeplayState> menu = open();
    EXPECT_EQ(menu->songs->length(), 0);
    for (int k : {PxKey::DOWN, PxKey::LEFT, PxKey::SPACE, PxKey::ENTER, PxKey::R}) tap(k);
    EXPECT_EQ(screen<FreeplayState>(), menu.get());
    EXPECT_FALSE(menu->subState);
    tap(PxKey::CONTROL);
    EXPECT_TRUE(dynamic_cast<GameplayChangersSubstate*>(menu->subState.get()));
    // The first ESCAPE goes to the modifiers on top; the menu underneath must not take it too, so
    // leaving needs a second one.
    tap(PxKey::ESCAPE);
    EXPECT_FALSE(menu->subState) << "the modifiers close on BACK";
    tap(PxKey::ESCAPE);
    // Bounded at 80 frames, so a menu that never leaves fails the check below and does not hang
    // the test.
    for (int i = 0; i < 80 && !screen<MainMenuState>(); ++i) step();
    EXPECT_TRUE(screen<MainMenuState>());
}

// --- difficulties ---------------------------------------------------------------------------

TEST_F(FreeplayTest, TheWeeksDifficultiesAndWhereTheSelectorOpens) {
    // Each case gives the week's difficulty text, the name chosen last, the list expected and the
    // label the selector opens on. Names are trimmed, and a text whose first name is empty gives
    // the usual three. A last name that is in the list wins. Otherwise a list with Normal opens at
    // its second entry, which is Hard in "Normal, Hard", and a list without Normal opens at its
    // first.
    const struct {
        const char* text;
        const char* last;
        std::vector<std::string> names;
        const char* shown;
    } cases[] = {
        {"Easy, Normal , Hard", "", {"Easy", "Normal", "Hard"}, "< NORMAL >"},
        {",Hard", "", {"Easy", "Normal", "Hard"}, "< NORMAL >"},
        {"Normal, Hard", "Easy", {"Normal", "Hard"}, "< HARD >"},
        {"Erect, Hard, Nightmare", "Nightmare", {"Erect", "Hard", "Nightmare"}, "< NIGHTMARE >"},
        {"Erect, Nightmare", "Easy", {"Erect", "Nightmare"}, "< ERECT >"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "w" + std::to_string(n++);
        // Weeks pile up over the passes, one song each. The counter has already moved on when the
        // selection is set, so n - 1 is the row of the week just written.
        week(name, row("Tutorial"), std::string(R"(, "difficulties": ")") + c.text + "\"");
        FreeplayState::curSelected = n - 1;
        FreeplayState::lastDifficultyName = c.last;
        rt::Ref<FreeplayState> menu = open();
        EXPECT_EQ(CoolUtil::difficulties, c.names) << c.text;
        EXPECT_EQ(menu->diffText->text, c.shown) << c.text;
    }
}

// --- score line -----------------------------------------------------------------------------

TEST_F(FreeplayTest, ScoreLineChasesTheSavedScoreAndRating) {
    // The rating is a fraction shown in percent with two decimals, the rest cut and not rounded:
    // 0.98765 is 98.765 percent and reads "98.76".
    const struct {
        double rating;
        const char* text;
    } cases[] = {{0.5, "50.00"}, {0.98765, "98.76"}, {0, "0.00"}, {1, "100.00"}};
    for (const auto& c : cases) EXPECT_EQ(FreeplayState::percentText(c.rating), c.text) << c.rating;

    week("alpha", row("Tutorial"));
    // Saved under difficulty 1, which is where the selector opens for a week with the usual three;
    // under another number the menu would show no score.
    Highscore::saveScore("Tutorial", 12345, 1, 0.5);
    rt::Ref<FreeplayState> menu = open();
    EXPECT_EQ(menu->intendedScore, 12345);
    // The shown values glide towards the saved ones and jump the last bit. So while a value still
    // differs it has to be more than 10 points, or more than 0.01 of rating, away; a closer value
    // that has not landed fails.
    for (int i = 0; i < 120 && (menu->lerpScore != 12345 || menu->lerpRating != 0.5); ++i) {
        step();
        if (menu->lerpScore != 12345) { EXPECT_GT(std::abs(menu->lerpScore - 12345), 10); }
        if (menu->lerpRating != 0.5) { EXPECT_GT(std::abs(menu->lerpRating - 0.5), 0.01); }
    }
    // One more frame, so that the text is made from the settled values.
    step();
    EXPECT_EQ(menu->scoreText->text, "PERSONAL BEST: 12345 (50.00%)");
    // The text grows and shrinks with its digits, so its x is worked out from its width to keep
    // the right end at 1274.
    EXPECT_NEAR(menu->scoreText->x + menu->scoreText->get_width(), 1280 - 6, 1e-6) << "kept at the right edge";
}

// --- moving ---------------------------------------------------------------------------------

TEST_F(FreeplayTest, HoldingDownRepeatsTenTimesASecondAfterHalfASecond) {
    // Twenty songs leave room for the longest run, 12 rows, without wrapping round to the top.
    std::string rows;
    for (int i = 0; i < 20; ++i) rows += (i ? "," : "") + row("Song " + std::string(1, char('A' + i)));
    week("alpha", rows);
    for (bool shift : {false, true}) {
        FreeplayState::curSelected = 0;
        rt::Ref<FreeplayState> menu = open();
        if (shift) key(PxKey::SHIFT, true);
        key(PxKey::DOWN, true);
        // 75 frames of 10 ms hold the key for 0.75 s: one move at the press, then repeats at about
        // 0.5, 0.6 and 0.7 s make 4. With SHIFT each move covers three rows, which makes 12.
        for (int t = 0; t < 750; t += 10) step(10);
        key(PxKey::DOWN, false);
        key(PxKey::SHIFT, false);
        step();
        EXPECT_EQ(FreeplayState::curSelected, shift ? 12 : 4);
        EXPECT_EQ(menu->grpSongs->member(FreeplayState::curSelected)->alpha, 1);
    }
}

TEST_F(FreeplayTest, WithOneSongUpAndDownOnlyRefreshTheDifficulty) {
    week("alpha", row("Tutorial"), R"(, "difficulties": "Easy, Hard")");
    rt::Ref<FreeplayState> menu = open();
    tap(PxKey::RIGHT);
    EXPECT_EQ(menu->diffText->text, "< HARD >");
    // The label is blanked, so it can read "< HARD >" again only if DOWN really rewrote it. The
    // selection cannot show this, as it stays on the one song, and the difficulty must not fall
    // back to the first.
    menu->diffText->set_text("");
    tap(PxKey::DOWN);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_EQ(menu->diffText->text, "< HARD >");
    EXPECT_EQ(FreeplayState::lastDifficultyName, "Hard");
}

// --- preview --------------------------------------------------------------------------------

TEST_F(FreeplayTest, SpaceStartsOnePreviewPerSongAndBackKeepsItPlaying) {
    week("alpha", row("Tutorial") + "," + row("Morning Lane"));
    rt::Ref<FreeplayState> menu = open();
    tap(PxKey::SPACE);
    // References to both sounds are kept, so that a later preview can be compared with them and
    // the replaced vocals can still be asked whether they play.
    rt::Ref<PxSound> music = PxG::sound->music;
    rt::Ref<PxSound> voices = FreeplayState::vocals;
    ASSERT_TRUE(music && voices);
    EXPECT_TRUE(music->get_playing() && voices->get_playing());
    EXPECT_TRUE(voices->persist && voices->looped);
    EXPECT_EQ(menu->instPlaying, 0);

    tap(PxKey::SPACE);
    EXPECT_EQ(PxG::sound->music, music) << "the same song is not restarted";
    EXPECT_EQ(FreeplayState::vocals, voices);

    tap(PxKey::DOWN);
    tap(PxKey::SPACE);
    EXPECT_EQ(menu->instPlaying, 1);
    EXPECT_NE(FreeplayState::vocals, voices);
    EXPECT_FALSE(voices->get_playing()) << "the first song's vocals are gone";
    rt::Ref<PxSound> second = FreeplayState::vocals;

    tap(PxKey::ESCAPE);
    for (int i = 0; i < 80 && !screen<MainMenuState>(); ++i) step();
    ASSERT_TRUE(screen<MainMenuState>());
    // The menu is gone by now, yet both tracks go on, so the preview must not be tied to the life
    // of the screen that started it.
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_TRUE(second->get_playing());
}

TEST_F(FreeplayTest, AnUnreadableChartIsTracedAndTheMenuStaysLive) {
    week("alpha", row("Tutorial") + "," + row("No Such Song"));
    rt::Ref<FreeplayState> menu = open();
    tap(PxKey::SPACE);
    rt::Ref<PxSound> voices = FreeplayState::vocals;
    tap(PxKey::DOWN);
    tap(PxKey::SPACE);
    EXPECT_TRUE(playtest::PlayWorld::traced("No preview"));
    // The chart is read before the old preview is stopped, so a failed read leaves the same vocals
    // in place.
    EXPECT_EQ(FreeplayState::vocals, voices) << "the running preview goes on";
    tap(PxKey::ENTER);
    EXPECT_TRUE(playtest::PlayWorld::traced("The song cannot start"));
    // A second of frames, enough for a fade begun by mistake to end and show itself as a change of
    // screen.
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(screen<FreeplayState>(), menu.get());
    // The flag is what a refused start could leave switched off; the UP after it shows that the
    // menu still takes keys.
    EXPECT_TRUE(menu->persistentUpdate);
    tap(PxKey::UP);
    EXPECT_EQ(FreeplayState::curSelected, 0);
}

// A chart whose tempo could never bring the song to its start is refused
// like an unreadable one, before anything stops.
TEST_F(FreeplayTest, ChartsWithoutAPlayableTempoAreRefusedAndTheMenuStaysLive) {
    // The rows are named "Still" and "Backward" while folder and file are in lower case, which is
    // how the menu looks a chart up. The tempo is put into the JSON without quotes, so it is read
    // as a number.
    for (const auto& [song, bpm] : {std::pair{"still", "0"}, std::pair{"backward", "-120"}})
        contenttest::WeekFolder::writeText(std::string("mods/data/") + song + "/" + song + ".json",
                                           std::string(R"({"song": {"song": ")") + song + R"(", "bpm": )" + bpm +
                                               R"(, "needsVoices": false, "notes": []}})");
    week("alpha", row("Still") + "," + row("Backward"));
    rt::Ref<FreeplayState> menu = open();
    for (const char* bpm : {"0", "-120"}) {
        SCOPED_TRACE(bpm);
        // Traces pile up over a test; without this the messages of the first song would satisfy
        // the checks for the second.
        playtest::traces().clear();
        tap(PxKey::ENTER);
        EXPECT_TRUE(playtest::PlayWorld::traced("The song cannot start"));
        EXPECT_TRUE(playtest::PlayWorld::traced(std::string("its tempo ") + bpm + " is no tempo a song can play at"));
        for (int i = 0; i < 30; ++i) step();
        EXPECT_EQ(screen<FreeplayState>(), menu.get());
        tap(PxKey::DOWN);
    }
}

// --- starting a song -----------------------------------------------------------------------

// ENTER fades free play out from the frame of the press; the song's screen
// begins in the frame the fade has covered the screen (0.6 s: 36 frames,
// the press's included) and is what that frame draws, after its first
// update. Every frame updates the play screen once.
TEST_F(FreeplayTest, EnterShowsThePlayScreenInTheFrameTheFadeCovers) {
    week("alpha", row("Tutorial"));
    open();
    PxTransitionableState::skipNextTransIn = false; // leaving fades as in the game
    // One entry per frame, with slot 0 for anything before the first, so that an index is a
    // frame's number. The callbacks write to the last entry, so the loop adds a new one before it
    // runs each frame.
    std::vector<std::vector<std::string>> updated(1);
    std::vector<std::string> drawn(1);
    auto name = [] { return PxG::get_state() ? PxG::get_state()->getClass().name() : std::string("none"); };
    // The function objects are kept because the same ones must be handed to remove() later. They
    // hold references to this test's locals and must not stay connected after it.
    const rt::Ref<rt::Function> onUpdate = rt::Callback<void()>([&] { updated.back().push_back(name()); }).function();
    const rt::Ref<rt::Function> onDraw = rt::Callback<void()>([&] { drawn.back() = name(); }).function();
    PxG::signals->postUpdate->add(onUpdate);
    PxG::signals->postDraw->add(onDraw);
    world.game->_accumulator = 1; // one step in each frame of 17, 17 and 16 ms
    const int pace[] = {17, 17, 16};
    key(PxKey::ENTER, true);
    for (int frame = 1; frame <= 38; ++frame) {
        updated.emplace_back();
        drawn.emplace_back();
        // 17, 17 and 16 ms add up to 50, exactly three sixtieths, so the game never gains or drops
        // an update over the run.
        step(pace[frame % 3]);
        if (frame == 1) key(PxKey::ENTER, false);
    }
    PxG::signals->postUpdate->remove(onUpdate);
    PxG::signals->postDraw->remove(onDraw);
    const std::string menu = FreeplayState::staticClass().name(), play = PlayState::staticClass().name();
    for (int frame = 1; frame <= 35; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(updated[frame], std::vector<std::string>{menu});
        EXPECT_EQ(drawn[frame], menu);
    }
    // Both screens update in this one frame, since the switch happens between its two updates; the
    // menu is no longer drawn in it.
    EXPECT_EQ(updated[36], (std::vector<std::string>{menu, play})) << "the fade's last step, then the song's first";
    EXPECT_EQ(drawn[36], play);
    for (int frame = 37; frame <= 38; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(updated[frame], std::vector<std::string>{play});
        EXPECT_EQ(drawn[frame], play);
    }
}

// --- score reset ----------------------------------------------------------------------------

TEST_F(FreeplayTest, ResetScoreQuestionSizesAndFadesIn) {
    const struct {
        const char* song;
        double size;
    } cases[] = {{"Tutorial", 1}, {"Tutorials", 0.8}}; // "Tutorial (Normal)?" is 18 characters
    week("alpha", row("Tutorial"));
    open();
    for (const auto& c : cases) {
        // The question names its difficulty from this shared list, where 1 is Normal. The length
        // limit counts that part too: "Tutorials (Normal)?" has 19 characters, one over, and
        // shrinks to 0.8.
        CoolUtil::difficulties = CoolUtil::defaultDifficulties;
        auto reset = rt::make<ResetScoreSubState>(c.song, 1, "dad");
        EXPECT_FALSE(reset->onYes);
        auto* name = dynamic_cast<Alphabet*>(reset->alphabetArray->get(1).asObject());
        ASSERT_TRUE(name);
        EXPECT_EQ(name->textSize, c.size) << c.song;
        HealthIcon plain("dad");
        // The icon shrinks by the same factor as the text, and the result is cut to a whole pixel
        // width.
        EXPECT_EQ(reset->icon->get_width(), rt::toInt(plain.get_width() * c.size)) << c.song;
        // "No" is the answer lit at the start, so an ENTER pressed by mistake erases nothing.
        EXPECT_EQ(reset->noText->alpha, 1);
        EXPECT_EQ(reset->yesText->alpha, 0.6);
    }
    // An empty song name selects week mode, and the last argument is the week's index. The name
    // comes from the weeks that open() loaded earlier, and there is no icon.
    auto weekMode = rt::make<ResetScoreSubState>("", 1, "", 0);
    EXPECT_FALSE(weekMode->icon);
    EXPECT_EQ(dynamic_cast<Alphabet*>(weekMode->alphabetArray->get(1).asObject())->text, "The alpha (Normal)?");

    rt::Ref<FreeplayState> menu = screen<FreeplayState>();
    tap(PxKey::R);
    auto* opened = dynamic_cast<ResetScoreSubState*>(menu->subState.get());
    ASSERT_TRUE(opened);
    // 0.4 s of frames, after which the fades must have stopped at their ends: 0.6 for the backdrop
    // and full for the lines.
    for (int t = 0; t < 400; t += 10) step(10);
    EXPECT_NEAR(opened->bg->alpha, 0.6, 1e-9);
    for (const rt::Dynamic& line : opened->alphabetArray->items)
        EXPECT_EQ(dynamic_cast<Alphabet*>(line.asObject())->alpha, 1);
}

TEST_F(FreeplayTest, ResetScoreYesZeroesTheSavedScoreNoKeepsIt) {
    week("alpha", row("Tutorial"));
    Highscore::saveScore("Tutorial", 5000, 1, 0.9);
    Highscore::saveWeekScore("alpha", 7000, 1);
    rt::Ref<FreeplayState> menu = open();

    // ENTER straight after opening answers "No", so the saved 5000 has to survive.
    tap(PxKey::R);
    tap(PxKey::ENTER); // "No"
    EXPECT_FALSE(menu->subState);
    EXPECT_EQ(Highscore::getScore("Tutorial", 1), 5000);

    tap(PxKey::R);
    tap(PxKey::LEFT);
    auto* question = dynamic_cast<ResetScoreSubState*>(menu->subState.get());
    ASSERT_TRUE(question && question->onYes);
    EXPECT_EQ(question->icon->animation->get_curAnim()->curFrame, 1) << "the losing face";
    tap(PxKey::ENTER);
    EXPECT_FALSE(menu->subState);
    // The menu reads the score again when the question closes; the visible number still has to run
    // down to 0, which the 60 frames below allow for.
    EXPECT_EQ(menu->intendedScore, 0) << "the shown score follows";
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(menu->scoreText->text, "PERSONAL BEST: 0 (0.00%)");
    // Drops the cached save, so that the new slot is read from disk and proves the zero was
    // written. The key is the song's name in lower case with nothing added for Normal, and its
    // entry stays, holding 0.
    PxSharedObject::resetCache();
    auto slot = rt::make<PxSave>();
    slot->bind("tamblo", rt::Dynamic("mosswick99"));
    EXPECT_EQ(slot->data->get("songScores").asMap()->get(rt::Dynamic("tutorial")), rt::Dynamic(0));
    EXPECT_EQ(slot->data->get("songRating").asMap()->get(rt::Dynamic("tutorial")).asFloat(), 0);

    // Week mode zeroes the week's score only.
    Highscore::saveScore("Tutorial", 5000, 1, 0.9);
    // Free play opens no question for a week by itself, so this one is put over the menu by hand
    // and given a frame before keys arrive. The song's score was set again just before, so an
    // erased song could not pass unnoticed.
    auto weekReset = rt::make<ResetScoreSubState>("", 1, "", 0);
    menu->openSubState(weekReset);
    step();
    // RIGHT reaches "Yes" here as LEFT did above: with two answers either key switches to the
    // other.
    tap(PxKey::RIGHT);
    tap(PxKey::ENTER);
    EXPECT_EQ(Highscore::getWeekScore("alpha", 1), 0);
    EXPECT_EQ(Highscore::getScore("Tutorial", 1), 5000);
}

} // namespace
