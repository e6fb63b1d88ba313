// The pause menu over a running song: its items in each mode, moving and
// rebuilding with the scroll sound, the pause music (key, start, fade-in,
// none), "Skip Time" (presses, holding, wrapping, its label, accepting it),
// the difficulty list (a chart that does not read keeps the menu), every
// entry's action and the restart with and without its transition. Keys go
// through the stage; audio through the silent output.
#include "PlaySongFixture.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "source/Alphabet.h"
#include "source/CoolUtil.h"
#include "source/FreeplayState.h"
#include "source/Note.h"

namespace {

using playtest::chartAt;

// Adds no state to the song fixture: each helper looks up the open menu again at the time of the
// call, so none of them holds on to a menu that has since closed.
class PauseMenu : public playtest::PlaySong {
protected:
    void SetUp() override {
        PlaySong::SetUp();
        useControls();
    }

    // Null both when nothing is open and when the substate is of another kind, such as the fade of
    // a restart, so the tests also use it to ask whether the menu is still up. The helpers below
    // dereference it unchecked and need an open menu.
    PauseSubState* menu() const { return dynamic_cast<PauseSubState*>(s->subState.get()); }

    // Reads the list shown at the moment, so inside the difficulty list it gives the difficulties
    // and "BACK".
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (const rt::Dynamic& item : menu()->menuItems->items) out.push_back(item.toString());
        return out;
    }
    std::string selected() const { return menu()->menuItems->get(menu()->curSelected).toString(); }

    // Moves down to `entry`.
    void select(const std::string& entry) {
        // The longest list in these tests has nine rows, so twelve presses pass every row even
        // when starting in the middle. The bound turns a missing entry into a failed assertion
        // instead of an endless loop. That assertion leaves only this helper; the calling test
        // runs on.
        for (size_t i = 0; i < 12 && selected() != entry; ++i) tap(PxKey::DOWN);
        ASSERT_EQ(selected(), entry);
    }

    // The scroll sounds playing now.
    static int scrolls() {
        // A sound counts only if it is this very asset, is still playing and has the exact volume
        // 0.4. Slots of the sound list can be null, hence the test inside the loop.
        Paths::SoundRef scroll = Paths::sound(std::string("scrollMenu"));
        int n = 0;
        for (int32_t i = 0; i < PxG::sound->list->length; ++i)
            if (PxSound* sound = PxG::sound->list->member(i))
                n += sound->_sound == scroll && sound->get_playing() && sound->get_volume() == 0.4;
        return n;
    }

    // A song under way on the tutorial's music, `at` ms in, with notes at
    // `times` only (none by default: unplayed notes would cost health).
    void playTutorialAt(double at, const std::vector<double>& times = {}) {
        // Play begins 500 ms ahead of startOnTime, so the lead is added here: 10000 sets 10500,
        // and the skip test then finds the menu at about 10000.
        PlayState::startOnTime = at + 500;
        PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
        // Only the notes are swapped. The rest of the loaded song stays, so the song keeps its
        // real audio tracks and length to seek in.
        PlayState::SONG->notes = chartAt("Tutorial", times)->notes;
        play(PlayState::SONG);
        // The countdown must be over, because "Skip Time" is offered only once the song has
        // started.
        ASSERT_FALSE(s->startingSong);
    }
    // ACCEPT, and the frame in which what it asked of gameplay happens.
    void accept() {
        tap(PxKey::ENTER);
        frame(17);
    }
};

// --- the items -----------------------------------------------------------------------------------

TEST_F(PauseMenu, TheItemsFollowTheModeAndTheDifficulties) {
    struct Case {
        const char* name;
        bool charting, started;
        std::vector<std::string> difficulties;
        std::vector<std::string> items;
    };
    const std::vector<std::string> three = {"Easy", "Normal", "Hard"};
    // Charting mode adds its entries after "Restart Song", with "Skip Time" among them only when
    // the song has started. "Change Difficulty" needs more than one difficulty. With three
    // difficulties that makes 4 rows in normal play, 8 while counting and 9 once started.
    const Case cases[] = {
        {"normal", false, true, three, {"Resume", "Restart Song", "Change Difficulty", "Exit to menu"}},
        {"one difficulty", false, true, {"Normal"}, {"Resume", "Restart Song", "Exit to menu"}},
        {"charting, started", true, true, three,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Change Difficulty", "Exit to menu"}},
        {"charting, counting", true, false, three,
         {"Resume", "Restart Song", "Leave Charting Mode", "End Song", "Toggle Practice Mode", "Toggle Botplay",
          "Change Difficulty", "Exit to menu"}},
        {"charting, one difficulty, counting", true, false, {"Normal"},
         {"Resume", "Restart Song", "Leave Charting Mode", "End Song", "Toggle Practice Mode", "Toggle Botplay",
          "Exit to menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoolUtil::difficulties = c.difficulties;
        PlayState::chartingMode = c.charting;
        playToEnd(chartAt("Test", {}));
        // Forced by hand after the play-through and before the menu opens, so that the menu builds
        // its list from the wanted state.
        s->startingSong = !c.started;
        openPause();
        EXPECT_EQ(items(), c.items);
        // Compares the pointers: the menu shows the main list itself, not a copy. Other tests rely
        // on this identity to tell which list is on screen.
        EXPECT_EQ(menu()->menuItems.get(), menu()->menuItemsOG.get());
        std::vector<std::string> choices = c.difficulties;
        // The menu appends "BACK" itself, even when there is a single difficulty and no entry
        // leads to the list.
        choices.push_back("BACK");
        std::vector<std::string> listed;
        for (const rt::Dynamic& d : menu()->difficultyChoices->items) listed.push_back(d.toString());
        EXPECT_EQ(listed, choices);
        // Each item a bold glyph text in menu mode, one row apart.
        ASSERT_EQ(menu()->grpMenuShit->length, static_cast<int32_t>(c.items.size()));
        Alphabet* second = menu()->grpMenuShit->member(1);
        EXPECT_TRUE(second->isBold && second->isMenuItem);
        // targetY is the distance in rows from the selected one; with the first row selected the
        // second stands at 1.
        EXPECT_EQ(second->targetY, 1);
        EXPECT_EQ(second->text, c.items[1]);
    }
}

TEST_F(PauseMenu, MovesWrapAndEveryMoveAndRebuildScrolls) {
    playToEnd(chartAt("Test", {}));
    // The audio clock stands still from here: no scroll sound ends, so the
    // ones playing count every move and rebuild.
    auto press = [&](int code) {
        // The key is down for exactly one frame and released before the next, so each press counts
        // as one new press and never as holding.
        key(code, true);
        world.frame(17);
        key(code, false);
    };
    // The menu is opened by hand here, so that every frame from this point on is one of
    // world.frame.
    s->persistentUpdate = false;
    s->paused = true;
    s->openSubState(rt::make<PauseSubState>());
    world.frame(17);
    ASSERT_TRUE(menu());
    EXPECT_EQ(scrolls(), 1); // the first build
    EXPECT_EQ(menu()->grpMenuShit->member(0)->alpha, 1);
    EXPECT_EQ(menu()->grpMenuShit->member(1)->alpha, 0.6);

    // Up from row 0 wraps to row 3, the last of four. The rows then stand at index minus
    // selection: 3 - 3 = 0 for the last and 0 - 3 = -3 for the first.
    press(PxKey::UP);
    EXPECT_EQ(selected(), "Exit to menu");
    EXPECT_EQ(menu()->grpMenuShit->member(3)->targetY, 0);
    EXPECT_EQ(menu()->grpMenuShit->member(0)->targetY, -3);
    press(PxKey::DOWN);
    EXPECT_EQ(selected(), "Resume");
    // One build and two moves.
    EXPECT_EQ(scrolls(), 3);

    // Into the difficulty list and back: each a rebuild on the first row.
    press(PxKey::DOWN);
    press(PxKey::DOWN);
    ASSERT_EQ(selected(), "Change Difficulty");
    press(PxKey::ENTER);
    EXPECT_EQ(menu()->menuItems.get(), menu()->difficultyChoices.get());
    EXPECT_EQ(menu()->curSelected, 0);
    // Three difficulties and "BACK"; the rows of the main list have been replaced, not added to.
    EXPECT_EQ(menu()->grpMenuShit->length, 4);
    // Two moves and one rebuild on top of the three before: 3 + 2 + 1 = 6.
    EXPECT_EQ(scrolls(), 6);
    press(PxKey::UP);
    ASSERT_EQ(selected(), "BACK");
    press(PxKey::ENTER);
    EXPECT_EQ(menu()->menuItems.get(), menu()->menuItemsOG.get());
    EXPECT_EQ(selected(), "Resume");
    // The wrap up to "BACK" and the rebuild of the main list: 6 + 1 + 1 = 8.
    EXPECT_EQ(scrolls(), 8);
    // BACK matched no main entry: the menu is still open.
    world.frame(17);
    EXPECT_TRUE(menu());
}

// --- the pause music -----------------------------------------------------------------------------

TEST_F(PauseMenu, ThePauseMusicStartsSomewhereInItsFirstHalfAndFadesInToHalfVolume) {
    playToEnd(chartAt("Test", {}));
    openPause();
    PxSound* music = menu()->pauseMusic.get();
    EXPECT_EQ(music->_sound, Paths::music(std::string("tea-time")));
    EXPECT_TRUE(music->looped && music->get_playing());
    // The start position is not fixed, so only its upper bound can be checked. The 20 ms allow for
    // the 17 ms frame that has already played.
    EXPECT_LE(music->get_time(), music->get_length() / 2 + 20);
    bool listed = false;
    for (int32_t i = 0; i < PxG::sound->list->length; ++i) listed |= PxG::sound->list->member(i) == music;
    EXPECT_TRUE(listed);
    // 0.01 a second: after 17 ms it has barely begun.
    EXPECT_NEAR(music->get_volume(), 0.01 * 0.017, 1e-9);
    // Fading up from silence at 0.01 a second would take 50 s, so the volume is put just under the
    // limit. One 17 ms frame adds 0.00017, enough to pass 0.5; the frame after that must leave it
    // unchanged.
    music->set_volume(0.4999);
    frames(2, 17);
    EXPECT_GE(music->get_volume(), 0.5);
    const double full = music->get_volume();
    frame(17);
    EXPECT_EQ(music->get_volume(), full);

    // Destroyed with the menu.
    rt::Ref<PxSound> kept(music);
    // The extra reference keeps the sound alive past the menu, so it can still be asked whether it
    // is playing.
    menu()->close();
    frame(17);
    EXPECT_FALSE(kept->get_playing());
}

TEST_F(PauseMenu, NoneIsSilentAndAScriptsSongNameHoldsUntilGameplayIsCreatedAgain) {
    ClientPrefs::pauseMusic = "None";
    playToEnd(chartAt("Test", {}));
    openPause();
    // With "None" the sound object exists all the same; it just has no asset loaded, which is why
    // it can be dereferenced here.
    EXPECT_FALSE(menu()->pauseMusic->_sound);
    menu()->close();
    frame(17);

    const rt::ClassInfo* cls = rt::findClass("PauseSubState");
    ASSERT_TRUE(cls);
    // Set by name through the class registry, the way a script reaches a static. The name takes
    // precedence over the "None" in the preferences.
    rt::setStatic(*cls, "songName", rt::Dynamic("gameOver"));
    // The second round shows that closing the menu does not clear the name.
    for (int i = 0; i < 2; ++i) {
        openPause();
        EXPECT_EQ(menu()->pauseMusic->_sound, Paths::music(std::string("gameOver")));
        menu()->close();
        frame(17);
    }
    playToEnd(chartAt("Test", {}));
    // Creating gameplay sets the name back to null, so the next menu falls back to the preference
    // and is silent again.
    EXPECT_TRUE(rt::getStatic(*cls, "songName").isNull());
    openPause();
    EXPECT_FALSE(menu()->pauseMusic->_sound);
}

// --- skip time -----------------------------------------------------------------------------------

TEST_F(PauseMenu, SkipTimeMovesBySecondsThenRunsAndWrapsBothWays) {
    PlayState::chartingMode = true;
    playTutorialAt(10000);
    openPause();
    select("Skip Time");
    PauseSubState* m = menu();
    const double length = PxG::sound->music->get_length();
    const double start = m->curTime;
    EXPECT_NEAR(start, 10000, 100);
    frame(17); // placed at the next frame's start
    EXPECT_TRUE(m->skipTimeText->visible);
    // The label follows its row, 60 pixels to the right of the row's end.
    EXPECT_EQ(m->skipTimeText->x, m->skipTimeTracker->x + m->skipTimeTracker->get_width() + 60);

    tap(PxKey::RIGHT);
    EXPECT_DOUBLE_EQ(m->curTime, start + 1000);
    tap(PxKey::LEFT);
    tap(PxKey::LEFT);
    // One second forward and two back from the start leave it one second before the start.
    EXPECT_DOUBLE_EQ(m->curTime, start - 1000);

    // Held: nothing more for half a second, then 45 s of song a second.
    key(PxKey::RIGHT, true);
    frames(29, 17); // 0.493 s held; the press itself moved a second
    const double held = m->curTime;
    // The press took it from start - 1000 back to start. The 29 frames make 493 ms, still under
    // the half second after which holding begins to run.
    EXPECT_DOUBLE_EQ(held, start);
    frame(17);
    // The 30th frame brings the hold to 510 ms, and from here each frame moves 45000 * 0.017 = 765
    // ms.
    EXPECT_NEAR(m->curTime, held + 45000 * 0.017, 1e-6);
    // On past the end, it comes round from the start.
    for (int i = 0; i < 200 && m->curTime > held; ++i) frame(17);
    EXPECT_LT(m->curTime, held);
    EXPECT_GE(m->curTime, 0);
    key(PxKey::RIGHT, false);

    // Back before 0, it continues from the end.
    m->curTime = 500;
    // 500 - 1000 gives -500, and adding the length gives length - 500: the overshoot is carried
    // over, not cut off at the end.
    tap(PxKey::LEFT);
    EXPECT_DOUBLE_EQ(m->curTime, length - 500);
}

TEST_F(PauseMenu, TheSkipLabelReadsMinutesAndTwoDigitSeconds) {
    PlayState::chartingMode = true;
    playTutorialAt(1000);
    openPause();
    // Overwrites the length of the real track, so the second half of the label is known: 150000 ms
    // reads 2:30.
    PxG::sound->music->_length = 150000;
    menu()->curTime = 65000;
    menu()->updateSkipTimeText();
    EXPECT_EQ(menu()->skipTimeText->text, "1:05 / 2:30");
    // A time below 0 is shown as 0:00, without a minus sign.
    menu()->curTime = -300;
    menu()->updateSkipTimeText();
    EXPECT_EQ(menu()->skipTimeText->text, "0:00 / 2:30");
}

TEST_F(PauseMenu, AcceptingSkipTimeHereOnlyClosesAheadSeeksBackRestarts) {
    PlayState::chartingMode = true;
    std::vector<double> times;
    // One note a second from 1000 to 29000, so there are notes on both sides of the later target
    // at 20000.
    for (double t = 1000; t < 30000; t += 1000) times.push_back(t);
    playTutorialAt(5000, times);
    openPause();
    select("Skip Time");

    // Here: closes, nothing moves.
    const size_t notesBefore = s->unspawnNotes->items.size();
    const double here = Conductor::songPosition;
    // Exactly the song position, the one value that is neither ahead nor back.
    menu()->curTime = here;
    accept();
    EXPECT_FALSE(s->subState);
    EXPECT_FALSE(s->paused);
    EXPECT_EQ(s->unspawnNotes->items.size(), notesBefore);

    // Ahead: the notes before it go and both tracks seek there.
    openPause();
    select("Skip Time");
    menu()->curTime = 20000;
    accept();
    EXPECT_FALSE(s->subState);
    // The 40 ms leave room for the frames that play on after the seek.
    EXPECT_NEAR(PxG::sound->music->get_time(), 20000, 40);
    EXPECT_NEAR(s->vocals->get_time(), 20000, 40);
    // Notes less than 500 ms past the target go as well. Here the note at 20000 must be gone, and
    // the earliest that may remain is the one at 21000.
    for (const rt::Dynamic& n : s->unspawnNotes->items)
        EXPECT_GE(dynamic_cast<Note*>(n.asObject())->strumTime, 20500);

    // Back: a restart from there, without a transition.
    openPause();
    select("Skip Time");
    menu()->curTime = 3000;
    // A plain tap instead of accept(), because the two statics have to be read before the next
    // frame carries out the restart.
    tap(PxKey::ENTER);
    EXPECT_EQ(PlayState::startOnTime, 3000);
    EXPECT_TRUE(PxTransitionableState::skipNextTransOut);
    frame(17);
    auto* fresh = dynamic_cast<PlayState*>(world.game->_state.get());
    ASSERT_TRUE(fresh);
    // s still holds the old gameplay, so a different pointer proves that a new one was created.
    EXPECT_NE(fresh, s.get());
    EXPECT_FALSE(dynamic_cast<CustomFadeTransition*>(fresh->subState.get()));
}

TEST_F(PauseMenu, ARebuildWithoutSkipTimeTakesItsTextAway) {
    PlayState::chartingMode = true;
    playTutorialAt(1000);
    openPause();
    // Holding the old text keeps it valid for the checks after the menu has dropped it.
    rt::Ref<PxText> first = menu()->skipTimeText;
    ASSERT_TRUE(first);
    select("Change Difficulty");
    tap(PxKey::ENTER);
    EXPECT_FALSE(menu()->skipTimeText || menu()->skipTimeTracker);
    EXPECT_FALSE(first->visible);
    for (int32_t i = 0; i < menu()->length; ++i) EXPECT_NE(menu()->member(i), first.get());
    frames(2, 17); // the per-frame placement has nothing to follow
    select("BACK");
    tap(PxKey::ENTER);
    ASSERT_TRUE(menu()->skipTimeText);
    // Going back builds a new text; the old one is not put back in place.
    EXPECT_NE(menu()->skipTimeText.get(), first.get());
}

// --- the entries ---------------------------------------------------------------------------------

TEST_F(PauseMenu, AnUnreadableChartKeepsTheDifficultyListOpen) {
    // "Test" has charts in no difficulty.
    playToEnd(chartAt("Test", {}));
    // Kept to show by identity that the failed load left the very same song in place.
    rt::Ref<Song> chart = PlayState::SONG;
    openPause();
    select("Change Difficulty");
    tap(PxKey::ENTER);
    select("Hard");
    tap(PxKey::ENTER);
    EXPECT_TRUE(playtest::PlayWorld::traced("Could not load the chart of Test in Hard"));
    ASSERT_TRUE(menu());
    EXPECT_EQ(menu()->menuItems.get(), menu()->difficultyChoices.get());
    EXPECT_EQ(PlayState::SONG.get(), chart.get());
    EXPECT_FALSE(PlayState::changedDifficulty);
    // A restart would take effect in a later frame, so a few are run before the menu is looked for
    // again.
    frames(5, 17);
    EXPECT_TRUE(menu());
}

TEST_F(PauseMenu, ADifficultyRestartsTheSongInIt) {
    // Switched on beforehand, so that finding it off afterwards shows that the choice cleared it.
    PlayState::chartingMode = true;
    playTutorialAt(1000);
    openPause();
    select("Change Difficulty");
    tap(PxKey::ENTER);
    accept(); // "Easy"
    EXPECT_EQ(PlayState::storyDifficulty, 0);
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_EQ(PxG::sound->music->get_volume(), 0);
    EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(s->subState.get()));
    // A static outlives the test, so it is put back for the ones that follow.
    PlayState::changedDifficulty = false;
}

TEST_F(PauseMenu, RestartPausesSilencesAndFadesOrResetsAtOnce) {
    for (bool noTrans : {false, true}) {
        SCOPED_TRACE(noTrans);
        playTutorialAt(1000);
        openPause();
        // Opening the menu has already paused the song; undoing that shows that restartSong pauses
        // by itself.
        s->paused = false;
        PauseSubState::restartSong(noTrans);
        EXPECT_TRUE(s->paused);
        EXPECT_EQ(PxG::sound->music->get_volume(), 0);
        EXPECT_EQ(s->vocals->get_volume(), 0);
        EXPECT_EQ(PxTransitionableState::skipNextTransOut, noTrans);
        frame(17);
        auto* now = dynamic_cast<PlayState*>(world.game->_state.get());
        ASSERT_TRUE(now);
        // Without a transition the new gameplay is there after one frame. With one, the old
        // gameplay stays current and carries the fade as its substate.
        if (noTrans) {
            EXPECT_NE(now, s.get());
        } else {
            EXPECT_EQ(now, s.get());
            EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(s->subState.get()));
        }
        // Left set after the second round, the flag would suppress the transition of a later test.
        PxTransitionableState::skipNextTransOut = false;
    }
}

TEST_F(PauseMenu, EachEntryDoesItsPart) {
    struct Case {
        const char* entry;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"Resume",
         [this] {
             EXPECT_FALSE(s->subState);
             EXPECT_FALSE(s->paused);
         }},
        {"Restart Song", [this] { EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(s->subState.get())); }},
        {"Leave Charting Mode",
         [this] {
             EXPECT_FALSE(PlayState::chartingMode);
             EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(s->subState.get()));
         }},
        {"End Song",
         [this] {
             EXPECT_TRUE(s->endingSong);
             EXPECT_EQ(host->count("onEndSong"), 1);
         }},
        {"Toggle Practice Mode",
         [this] {
             EXPECT_TRUE(s->practiceMode && PlayState::changedDifficulty);
             EXPECT_TRUE(menu()->practiceText->visible);
         }},
        {"Toggle Botplay",
         [this] {
             EXPECT_TRUE(s->cpuControlled && PlayState::changedDifficulty);
             EXPECT_TRUE(s->botplayTxt->visible);
             EXPECT_EQ(s->botplayTxt->alpha, 1);
             EXPECT_EQ(s->botplaySine, 0);
         }},
        {"Exit to menu",
         [this] {
             EXPECT_EQ(PlayState::deathCounter, 0);
             EXPECT_FALSE(PlayState::chartingMode || PlayState::changedDifficulty);
             EXPECT_TRUE(menuMusicPlays());
             EXPECT_TRUE(switchedTo<FreeplayState>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Planted before each entry so that a change shows: charting mode gives the full list with
        // every entry, and the counter of 3 must be 0 after leaving.
        PlayState::chartingMode = true;
        PlayState::changedDifficulty = false;
        PlayState::deathCounter = 3;
        playTutorialAt(1000);
        // The stop answer keeps "End Song" from leaving the song, so its state can still be
        // examined.
        host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
        // Any value but 0 will do here: "Toggle Botplay" has to set it back.
        s->botplaySine = 40;
        openPause();
        select(c.entry);
        accept();
        c.check();
    }
    PlayState::changedDifficulty = false;
}

} // namespace
