// Death and the game-over screen inside a running game, and the freeze and
// thaw of the song's timed objects around the pause menu: when a player
// dies (health, instant kill, practice, the script veto), what a death
// wakes, the count and the song resumed after a pause, the presence on
// focus changes, and the game-over screen's timeline, keys, hooks and
// death characters. Keys go through the stage; audio through the silent
// output at the hand-moved clock's times.
#include "PlaySongFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Reflect.h"
#include "source/Boyfriend.h"
#include "source/ClientPrefs.h"
#include "source/FreeplayState.h"
#include "source/GameOverSubstate.h"
#include "source/HealthIcon.h"
#include "source/PauseSubState.h"

#include <filesystem>
#include <fstream>

namespace {

using playtest::chartAt;
using playtest::ScriptTestHost;

// Death tests on top of the song fixture, which supplies the screen `s`, the scripted `host` and
// the clock helpers. What this class adds is control input, quick ways to a dead player, and
// character files that are cleaned up after the test.
class PlayDeath : public playtest::PlaySong {
protected:
    void SetUp() override {
        PlaySong::SetUp();
        useControls();
    }
    void TearDown() override {
        // The name is static and outlives the screen, and some tests below change it. Without this
        // line a later test would die as the wrong character.
        GameOverSubstate::characterName = "antibf-gameover";
        // Only the files go; the folders made for them stay.
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
        PlaySong::TearDown();
    }

    // A held screen of a song under way, then dead at the next frame.
    void dieInSong() {
        playToEnd(chartAt("Test", {}));
        // Zero is enough, no negative value needed, and the death comes from the screen's own
        // update in the next frame rather than from a direct call.
        s->health = 0;
        frame(17);
        // A fatal assertion returns from this helper only. The calling test still runs on, so a
        // failure here can be followed by more failures in the caller.
        ASSERT_TRUE(s->isDead);
    }
    // Null while no substate is open or another kind is, such as the pause menu or the fade
    // transition.
    GameOverSubstate* gameOver() const { return dynamic_cast<GameOverSubstate*>(s->subState.get()); }
    // Needs an open game-over screen, since gameOver() is used without a null check. An empty name
    // means that no animation has been started.
    std::string deathAnim() const {
        PxAnimation* anim = gameOver()->boyfriend->animation->get_curAnim();
        return anim ? anim->name : std::string();
    }

    // The arguments of each confirm hook as text, in call order: "[true]" for accept, "[false]"
    // for back. It reads the host's whole record, so clearing host->calls starts it afresh.
    std::vector<std::string> confirms() const {
        std::vector<std::string> out;
        for (const ScriptTestHost::Call& c : host->calls)
            if (c.event == "onGameOverConfirm") out.push_back(c.args->toString());
        return out;
    }

    // Must run before the death that loads the character. The stream is a temporary, so the file
    // is flushed and closed by the end of its statement.
    void writeCharacter(const std::string& name, const std::string& text) {
        const std::filesystem::path path = "mods/characters/" + name + ".json";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
    }

    std::vector<std::filesystem::path> written_;
};

// --- who dies ------------------------------------------------------------------------------------

TEST_F(PlayDeath, HealthAtOrBelowZeroDiesOutsidePracticeAMissOnlyWithInstantKill) {
    // `fromMiss` is the argument of the check; `dies` is expected of its result, of the screen's
    // flag and of the death counter alike.
    struct Case {
        const char* name;
        double health;
        bool practice, instakill, fromMiss, dies;
    };
    for (const Case c : {Case{"exactly 0", 0, false, false, false, true},
                         Case{"a hair above", 0.0001, false, false, false, false},
                         Case{"below 0 in practice", -0.5, true, false, false, false},
                         Case{"a miss with instant kill", 1.5, false, true, true, true},
                         Case{"a miss without", 1.5, false, false, true, false},
                         Case{"instant kill, no miss", 1.5, false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case, because a player who has died once is not checked again.
        playToEnd(chartAt("Test", {}));
        s->health = c.health;
        s->practiceMode = c.practice;
        s->instakillOnMiss = c.instakill;
        EXPECT_EQ(s->doDeathCheck(c.fromMiss), c.dies);
        EXPECT_EQ(s->isDead, c.dies);
        EXPECT_EQ(PlayState::deathCounter, c.dies ? 1 : 0);
        // The counter is static and carries over to the next screen. Left at 1 by the first case,
        // it would fail the second, which expects 0.
        PlayState::deathCounter = 0;
    }
}

TEST_F(PlayDeath, AMissPressWithInstantKillDiesAtFullHealthWithoutOnlyCosts) {
    for (bool instakill : {true, false}) {
        SCOPED_TRACE(instakill);
        playToEnd(chartAt("Test", {}));
        s->health = 1.5;
        s->instakillOnMiss = instakill;
        s->noteMissPress(0);
        EXPECT_EQ(s->isDead, instakill);
        // The press costs 0.05 in both rounds, 1.5 to 1.45. Health is far from zero, so the death
        // can only come from the instant kill.
        EXPECT_NEAR(s->health, 1.45, 1e-9);
    }
}

TEST_F(PlayDeath, DyingFreezesTheSceneOpensTheScreenAndReportsIt) {
    playToEnd(chartAt("Test", {}));
    s->detailsText = "Freeplay";
    s->storyDifficultyText = "Hard";
    s->health = -0.2;
    frame(17);
    EXPECT_TRUE(s->isDead && s->paused && s->boyfriend->stunned);
    // With persistentUpdate off, the scene under the substate stops updating, which is why the
    // hook count below stays at 1 over five more frames.
    EXPECT_FALSE(s->persistentUpdate || s->persistentDraw);
    EXPECT_EQ(PlayState::deathCounter, 1);
    ASSERT_TRUE(gameOver());
    EXPECT_EQ(GameOverSubstate::instance.lock().get(), gameOver());
    // Script calls that ask for the current instance now reach the game-over screen instead of the
    // song's screen.
    EXPECT_EQ(TambloLua::getInstance().get(), gameOver());
    EXPECT_EQ(host->count("onGameOver"), 1);
    EXPECT_EQ(host->count("onGameOverStart"), 1);
    EXPECT_TRUE(host->globals["inGameOver"].asBool());

    EXPECT_EQ(PlayState::curDiscordPortrait, "gameover");
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Game Over - Freeplay");
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Test (Hard)");
    EXPECT_EQ(DiscordClient::currentPresence()->smallImageKey, s->iconP2->getCharacter());
    // Zero means no start time, so the presence shows no running clock.
    EXPECT_EQ(DiscordClient::currentPresence()->startTimestamp, 0);
    EXPECT_EQ(DiscordClient::currentPresence()->largeImageKey, "gameover");

    // Once per attempt: the scene no longer updates, and a direct call finds
    // the player dead already.
    frames(5, 17);
    EXPECT_EQ(host->count("onGameOver"), 1);
    // Health is still -0.2 here, so it is the dead flag alone that makes the check answer false.
    EXPECT_FALSE(s->doDeathCheck());
    EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(PlayDeath, AVetoCallsOnGameOverAgainEveryFrameUntilLifted) {
    playToEnd(chartAt("Test", {}));
    // The stop answer cancels the death before anything changes. Health stays at 0, so the check
    // of the next frame asks again: four frames, four calls.
    host->answers["onGameOver"] = rt::Dynamic(TambloLua::Function_Stop);
    s->health = 0;
    frames(4, 17);
    EXPECT_EQ(host->count("onGameOver"), 4);
    EXPECT_FALSE(s->isDead || s->paused);
    EXPECT_EQ(PlayState::deathCounter, 0);
    // With the answer gone the hook no longer objects, and the unchanged health of 0 kills in the
    // very next frame.
    host->answers.erase("onGameOver");
    frame(17);
    EXPECT_TRUE(s->isDead);
}

// --- freeze and thaw -----------------------------------------------------------------------------

TEST_F(PlayDeath, ADeathWakesTheScriptsTweensAndTimersAndLeavesThemRunning) {
    playToEnd(chartAt("Test", {}));
    auto target = rt::make<PxObject>();
    auto values = rt::make<rt::Anon>();
    values->set("x", rt::Dynamic(1000));
    // Ten seconds is far longer than the test runs, so neither the tweens nor the timer can finish
    // and turn inactive by themselves.
    rt::Ref<PxTween> scriptTween = PxTween::tween(rt::Dynamic(target), rt::Dynamic(values), 10);
    auto scriptTimer = rt::make<PxTimer>();
    scriptTimer->start(10);
    // Being in these two maps is what lets the pause and the death find a script's objects. The
    // speed tween has a field of its own, and that is why a death treats it differently.
    s->modchartTweens->set(rt::Dynamic("slide"), rt::Dynamic(scriptTween));
    s->modchartTimers->set(rt::Dynamic("wait"), rt::Dynamic(scriptTimer));
    auto speedTarget = rt::make<PxObject>();
    s->songSpeedTween = PxTween::tween(rt::Dynamic(speedTarget), rt::Dynamic(values), 10);

    // The pause menu freezes them all.
    openPause();
    EXPECT_FALSE(scriptTween->active || scriptTimer->active || s->songSpeedTween->active);
    s->subState->close();
    frame(17);
    EXPECT_TRUE(scriptTween->active && scriptTimer->active && s->songSpeedTween->active);

    // Everything is frozen again first; otherwise the objects would be active anyway and the death
    // would have nothing to wake.
    openPause();
    s->health = 0;
    ASSERT_TRUE(s->doDeathCheck());
    frame(17);
    ASSERT_TRUE(gameOver());
    EXPECT_TRUE(scriptTween->active && scriptTimer->active);
    EXPECT_FALSE(s->songSpeedTween->active);
    // Taken after the death, so that the ten frames below show real movement, or its absence, and
    // not just the state of the flags.
    const double x = target->x, speedX = speedTarget->x;
    frames(10, 17);
    EXPECT_GT(target->x, x);
    EXPECT_EQ(speedTarget->x, speedX);
}

TEST_F(PlayDeath, APauseDuringTheCountFreezesItAndResumesItWithoutAResync) {
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    play(PlayState::SONG);
    // 765 ms into the count: some ticks have been heard, and the song position is still negative.
    frames(45, 17);
    ASSERT_TRUE(s->startTimer && s->startTimer->active);
    const size_t ticks = static_cast<size_t>(host->count("onCountdownTick"));
    ASSERT_GT(ticks, 0u);
    // Some music to resync to, were the count resynced.
    PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("gameOver")).get()));
    openPause();
    EXPECT_FALSE(s->startTimer->active);
    EXPECT_FALSE(PxG::sound->music->get_playing());
    // 1020 ms, longer than the 680 ms that bring a new tick after the resume, so a count still
    // running would show up here.
    frames(60, 17);
    EXPECT_EQ(static_cast<size_t>(host->count("onCountdownTick")), ticks);

    const double position = Conductor::songPosition;
    ASSERT_LT(position, 0);
    // No frame runs between closing and the checks below. The clock therefore has no update to
    // move it, and a changed position could only come from a resync.
    s->subState->close();
    EXPECT_EQ(Conductor::songPosition, position); // no resync to the music
    EXPECT_TRUE(s->startTimer->active);
    EXPECT_FALSE(s->paused);
    EXPECT_EQ(host->count("onResume"), 1);
    // The count is not over: the presence has no time left.
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->startTimestamp, 0);
    frames(40, 17);
    EXPECT_GT(static_cast<size_t>(host->count("onCountdownTick")), ticks);
}

TEST_F(PlayDeath, ClosingThePauseDuringTheSongResyncsTheVocalsFirst) {
    // Starting at 5000 ms skips the count, so the song is already under way after a few frames.
    PlayState::startOnTime = 5000;
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    play(PlayState::SONG);
    frames(3, 17);
    ASSERT_FALSE(s->startingSong);
    openPause();
    frames(3, 17);
    EXPECT_FALSE(PxG::sound->music->get_playing() || s->vocals->get_playing());
    // Pushes the vocals far out of step while both are paused. If they match the music later, the
    // resume has moved them.
    s->vocals->set_time(100);

    // Two different start values, so that the comparison below fails if the hook is not called at
    // all.
    double vocalsAtResume = -1, musicAtResume = -2;
    // The times are read inside the hook, which shows that the resync is done before scripts hear
    // of the resume and not merely by the time close() returns.
    host->reply["onResume"] = [&](const rt::Ref<rt::Array>&) {
        vocalsAtResume = s->vocals->get_time();
        musicAtResume = PxG::sound->music->get_time();
        return rt::Dynamic(TambloLua::Function_Continue);
    };
    // A started song skipped its count: no count timer says it is over.
    ASSERT_FALSE(s->startTimer);
    auto over = rt::make<PxTimer>();
    over->finished = true;
    s->startTimer = over;
    s->subState->close();
    EXPECT_EQ(vocalsAtResume, musicAtResume);
    EXPECT_EQ(Conductor::songPosition, musicAtResume);
    // Far above the 100 ms given to the vocals: they were moved to the music, not the music to
    // them.
    EXPECT_GT(musicAtResume, 4400);
    EXPECT_TRUE(PxG::sound->music->get_playing() && s->vocals->get_playing());
    // The song's presence, with the time left.
    ASSERT_TRUE(DiscordClient::currentPresence() && DiscordClient::currentPresence()->endTimestamp != 0);
    EXPECT_NE(DiscordClient::currentPresence()->startTimestamp, 0);
    // Whole seconds since the epoch: the time left, to within a second.
    EXPECT_NEAR(double(DiscordClient::currentPresence()->endTimestamp - DiscordClient::currentPresence()->startTimestamp),
                (s->songLength - musicAtResume) / 1000, 1);
}

TEST_F(PlayDeath, FocusChangesReportThePresenceOnlyWhileTheSongIsLive) {
    playToEnd(chartAt("Test", {}));
    s->detailsText = "Playing";
    s->detailsPausedText = "Paused";
    s->songLength = 10000;
    Conductor::songPosition = 4000;
    s->onFocusLost();
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Paused");
    EXPECT_EQ(DiscordClient::currentPresence()->startTimestamp, 0);
    s->onFocus();
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Playing");
    // (10000 - 4000) ms left makes 6 whole seconds between the two timestamps.
    EXPECT_EQ(DiscordClient::currentPresence()->endTimestamp - DiscordClient::currentPresence()->startTimestamp, 6);
    // At position 0 the song counts as not yet begun, so regaining focus reports no time left.
    Conductor::songPosition = 0;
    s->onFocus();
    EXPECT_EQ(DiscordClient::currentPresence()->endTimestamp, 0);

    // On the pause menu, or dead, nothing changes; nor does the pause itself.
    for (bool pausedNotDead : {true, false}) {
        // Empty details serve as a marker: a report from either focus call would overwrite them.
        DiscordClient::changePresence("", std::nullopt);
        s->paused = pausedNotDead;
        // In the second round health alone stands for death. No frame runs, so the death check
        // does not get to set its own flag.
        s->health = pausedNotDead ? 1 : 0;
        s->onFocusLost();
        s->onFocus();
        EXPECT_EQ(DiscordClient::currentPresence()->details, ""); // untouched since cleared
        EXPECT_EQ(s->paused, pausedNotDead);
    }
}

// --- the game-over screen ------------------------------------------------------------------------

TEST_F(PlayDeath, TheDeathCharacterStandsWhereThePlayerStoodAndTheCameraGlidesFromFrame12) {
    playToEnd(chartAt("Test", {}));
    // Must be read before the death. The point comes from a pool, so its numbers are copied out
    // before put() hands it back for reuse.
    rt::Ref<PxPoint> at = s->boyfriend->getScreenPosition();
    const double screenX = at->x(), screenY = at->y();
    at->put();
    s->health = 0;
    frame(17);
    GameOverSubstate* over = gameOver();
    ASSERT_TRUE(over);
    EXPECT_EQ(over->boyfriend->curCharacter, "antibf-gameover");
    // Both characters' offsets are the same: the same spot on screen.
    EXPECT_DOUBLE_EQ(over->boyfriend->x, screenX);
    EXPECT_DOUBLE_EQ(over->boyfriend->y, screenY);
    EXPECT_TRUE(played("qxt_loss_sfx", 1));
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(PxG::camera->scroll->x(), 0);
    EXPECT_EQ(PxG::camera->target.lock(), nullptr);
    // The follow point starts at the middle of the view, so the camera does not jump when it
    // begins to follow.
    EXPECT_EQ(over->camFollowPos->x, PxG::camera->width / 2.0);
    EXPECT_EQ(deathAnim(), "firstDeath");

    // Before frame 12 the camera stays; from it the follow point glides a
    // share of 0.6 × elapsed of the way each frame.
    while (over->boyfriend->animation->get_curAnim()->curFrame < 11) {
        frame(17);
        EXPECT_FALSE(over->isFollowingAlready);
    }
    for (int i = 0; i < 10 && !over->isFollowingAlready; ++i) frame(17);
    EXPECT_GE(over->boyfriend->animation->get_curAnim()->curFrame, 12);
    EXPECT_TRUE(over->isFollowingAlready && over->updateCamera);
    EXPECT_EQ(PxG::camera->target.lock().get(), over->camFollowPos.get());
    const double before = over->camFollowPos->x;
    frame(17);
    // One frame covers 0.017 × 0.6 = 0.0102 of the remaining way, about 1 px for a gap of 100 px,
    // so the glide slows down as it gets nearer.
    EXPECT_NEAR(over->camFollowPos->x, before + (over->camFollow->x() - before) * 0.017 * 0.6, 1e-6);

    // The loop music once "firstDeath" is over, with the clock following it.
    for (int i = 0; i < 60 && deathAnim() == "firstDeath"; ++i) frame(17);
    EXPECT_EQ(deathAnim(), "deathLoop");
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("gameOver")));
    frames(3, 17);
    EXPECT_EQ(Conductor::songPosition, PxG::sound->music->get_time());
    EXPECT_GT(Conductor::songPosition, 0);
}

TEST_F(PlayDeath, AcceptConfirmsOnceFadesAt07AndRestartsAt27Seconds) {
    dieInSong();
    frame(17);
    // Drops the calls made up to the death, so that confirms() sees only what the taps below
    // cause.
    host->calls.clear();
    tap(PxKey::SPACE);
    GameOverSubstate* over = gameOver();
    ASSERT_TRUE(over && over->isEnding);
    EXPECT_EQ(deathAnim(), "deathConfirm");
    EXPECT_EQ(confirms(), std::vector<std::string>{"[true]"});
    // A second accept while the ending is under way must not confirm again or restart the
    // timeline.
    tap(PxKey::SPACE);
    EXPECT_EQ(confirms().size(), 1u);
    EXPECT_FALSE(PxG::sound->music && PxG::sound->music->get_playing());

    // Frames from the accept: 0.65 s, 0.75 s, 2.65 s, 2.75 s.
    int elapsed = 34;
    // Goes on in whole 17 ms frames and stops at the last one that does not pass `ms`. The four
    // stops are really 646, 748, 2635 and 2737 ms, which still bracket 700 and 2700.
    auto until = [&](int ms) {
        while (elapsed + 17 <= ms) {
            frame(17);
            elapsed += 17;
        }
    };
    until(650);
    EXPECT_EQ(PxG::camera->_fxFadeAlpha, 0);
    until(750);
    EXPECT_GT(PxG::camera->_fxFadeAlpha, 0);
    until(2650);
    EXPECT_FALSE(dynamic_cast<CustomFadeTransition*>(s->subState.get()));
    until(2750);
    EXPECT_TRUE(dynamic_cast<CustomFadeTransition*>(s->subState.get()));
    for (int i = 0; i < 60 && world.game->_state.get() == s.get(); ++i) frame(17);
    EXPECT_TRUE(dynamic_cast<PlayState*>(world.game->_state.get()));
    // `s` keeps the old screen alive, so its address cannot be reused and a different pointer does
    // mean a new screen.
    EXPECT_NE(world.game->_state.get(), s.get());
}

TEST_F(PlayDeath, AcceptAndBackInOneFrameConfirmThenLeaveForTheMenu) {
    dieInSong();
    frame(17);
    // Both keys go down before a single frame runs, so one update sees them together. Accept is
    // handled first, then back, which has the last word on where to go.
    key(PxKey::SPACE, true);
    key(PxKey::BACKSPACE, true);
    frame(17);
    EXPECT_EQ(confirms(), (std::vector<std::string>{"[true]", "[false]"}));
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_TRUE(menuMusicPlays());
    EXPECT_TRUE(switchedTo<FreeplayState>());
}

TEST_F(PlayDeath, AScriptsDeathCharacterHoldsForLaterDeaths) {
    const rt::ClassInfo* cls = rt::findClass("GameOverSubstate");
    ASSERT_TRUE(cls);
    // Set by name through reflection, not by a C++ assignment, so the test also covers the class
    // and its static field being registered.
    rt::setStatic(*cls, "characterName", rt::Dynamic("vuvidid-die"));
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        // Starts a new screen each time. The second round shows that neither the death nor the new
        // song puts the default name back.
        dieInSong();
        Boyfriend* body = gameOver()->boyfriend.get();
        EXPECT_EQ(body->curCharacter, "vuvidid-die");
        // Fixed on screen: centred, then 100 px left and 600 px up.
        EXPECT_EQ(body->scrollFactor->x(), 0);
        EXPECT_DOUBLE_EQ(body->x, (PxG::width - body->width) * 0.5 - 100);
        EXPECT_DOUBLE_EQ(body->y, (PxG::height - body->height) * 0.5 - 600);
    }
}

TEST_F(PlayDeath, WithoutFirstDeathTheCameraNeverFollowsAndNoMusicStarts) {
    GameOverSubstate::characterName = "bf";
    dieInSong();
    // About 1.5 s, longer than the 60 frames the other tests allow for the loop music to start, so
    // its absence is not just a matter of waiting.
    frames(90, 17);
    EXPECT_FALSE(gameOver()->isFollowingAlready);
    EXPECT_EQ(PxG::camera->target.lock(), nullptr);
    EXPECT_FALSE(PxG::sound->music && PxG::sound->music->get_playing());
}

TEST_F(PlayDeath, WithoutDeathLoopTheMusicStartsOnce) {
    // A character with "firstDeath" as its one animation, not looping, so there is nothing to
    // change to when it ends.
    writeCharacter("dies-once", R"({"animations": [{"anim": "firstDeath", "name": "BF dies", "fps": 24,
        "loop": false, "indices": [], "offsets": [0, 0]}], "image": "characters/ANTIBF_DEATH", "scale": 1,
        "position": [0, 0], "camera_position": [0, 0], "healthicon": "bf", "sing_duration": 4})");
    GameOverSubstate::characterName = "dies-once";
    dieInSong();
    for (int i = 0; i < 60 && !(PxG::sound->music && PxG::sound->music->get_playing()); ++i) frame(17);
    ASSERT_TRUE(PxG::sound->music && PxG::sound->music->get_playing());
    frames(20, 17);
    EXPECT_EQ(deathAnim(), "firstDeath");
    // Started once, it has played on: 20 frames' worth, not one.
    EXPECT_GT(PxG::sound->music->get_time(), 250);
}

} // namespace
