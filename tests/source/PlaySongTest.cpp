// The song from count-in to the way out inside a running game: the veto and
// the skipped count, the five ticks (sounds, pictures, credits card), the
// start of the music with its seek and presence portrait, and the end
// (audio offset, unreached notes, the saved score and the roads to free
// play, the story menu and the next story song). Audio goes through the
// silent output, mixed by the pump at the hand-moved clock's times.
#include "PlaySongFixture.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "source/Achievements.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/StoryMenuState.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"
#include "source/TrackerPxText.h"
#include "source/WeekData.h"
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using playtest::chartAt;
using playtest::PlaySong;
using playtest::ScriptTestHost;

// These tests put a whole play screen through its count-in and its end, and check it against the
// clock. Most of them build a chart in memory, hold the count with the script host's veto, change
// the waiting screen, then let it go or call the end by hand. Time moves only through the frames a
// test asks for, so each expected moment can be reckoned as frames times milliseconds. Results are
// read from the screen, the host's recorded calls and the statics that outlive the screen. The
// first helper gathers note times from both the spawned group and the waiting list, in no promised
// order.
std::vector<double> timesOf(PlayState& s) {
    std::vector<double> out;
    for (int32_t i = 0; i < s.notes->length; ++i)
        if (Note* n = s.notes->member(i)) out.push_back(n->strumTime);
    for (const rt::Dynamic& v : s.unspawnNotes->items)
        if (auto* n = dynamic_cast<Note*>(v.asObject())) out.push_back(n->strumTime);
    return out;
}

// Matches the end of the graphic's key. The leading slash and the extension make the name exact,
// so "ready" does not match "ready-2011.png". A null sprite or one without a graphic gives false.
bool showing(const PxSprite* sprite, const std::string& name) {
    return sprite && sprite->graphic && sprite->graphic->key.ends_with("/" + name + ".png");
}

// --- count-in ------------------------------------------------------------------------------------

TEST_F(PlaySong, AVetoedCountLeavesTheSceneWaitingUntilCalledAgain) {
    // The veto is in place before set-up, so the screen's own first attempt to start the count is
    // already refused.
    playHeld(chartAt("Test", {}));
    frames(5, 17);
    EXPECT_FALSE(s->startedCountdown);
    EXPECT_EQ(s->strumLineNotes->length, 0);
    EXPECT_FALSE(s->startTimer);
    // Five frames of 17 ms have passed, yet the position has not moved from -5000: the song clock
    // stands still while the count is held.
    EXPECT_EQ(Conductor::songPosition, -5000);

    // The script lets it go: receptors, their positions for scripts, the
    // clock five beats early and the timer.
    release();
    s->startCountdown();
    EXPECT_TRUE(s->startedCountdown);
    ASSERT_EQ(s->playerStrums->length, 4);
    ASSERT_EQ(s->opponentStrums->length, 4);
    EXPECT_EQ(host->globals["defaultPlayerStrumX3"].asFloat(), s->playerStrums->member(3)->x);
    EXPECT_EQ(host->globals["defaultOpponentStrumY0"].asFloat(), s->opponentStrums->member(0)->y);
    EXPECT_TRUE(host->globals["startedCountdown"].asBool());
    EXPECT_EQ(host->count("onCountdownStarted"), 1);
    // At 120 beats a minute a beat lasts 60000 / 120 = 500 ms, so five beats before the song is
    // -2500.
    EXPECT_EQ(Conductor::songPosition, -2500);
    ASSERT_TRUE(s->startTimer);
    EXPECT_EQ(s->startTimer->loops, 5);

    // Once started, a call only repeats the hook.
    s->startCountdown();
    // Three calls of the hook: the vetoed one during set-up, the one after the release and this
    // repeat. The started hook stays at one.
    EXPECT_EQ(host->count("onStartCountdown"), 3);
    EXPECT_EQ(host->count("onCountdownStarted"), 1);
    // Four receptors a side. A second set made by the repeated call would bring this to 16.
    EXPECT_EQ(s->strumLineNotes->length, 8);
}

TEST_F(PlaySong, ASkippedCountClearsEarlyNotesAndStartsAtOnce) {
    play(chartAt("Tutorial", {400, 600, 1000}), [](PlayState& screen) { screen.skipCountdown = true; });
    // No receptor fade, nothing before 500 ms, the song started in the
    // first frame after the set-up.
    EXPECT_EQ(s->playerStrums->member(0)->alpha, 1);
    // A note left at 600 ms may be spawned or still waiting by now, so both places are read, and
    // sorted before the comparison.
    std::vector<double> left = timesOf(*s);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<double>{600, 1000}));
    EXPECT_FALSE(s->startingSong);
    EXPECT_FALSE(s->startTimer);
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_EQ(PxG::sound->music->_sound, Paths::inst(std::string("Tutorial")));
    // The chart's last note is at 1000 ms, so a length above 30 s has to come from the music
    // track.
    EXPECT_GT(s->songLength, 30000);
    EXPECT_EQ(host->count("onSongStart"), 1);
    EXPECT_EQ(host->globals["songLength"].asFloat(), s->songLength);

    // A time before the start is clamped to 0 for the music, the vocals and the song position
    // alike, which keeps the three together.
    s->setSongTime(-200);
    EXPECT_EQ(PxG::sound->music->get_time(), 0);
    EXPECT_EQ(s->vocals->get_time(), 0);
    EXPECT_EQ(Conductor::songPosition, 0);
}

TEST_F(PlaySong, AStartTimeSeeksBothTracksOnceAndIsForgotten) {
    // Must be set before the screen is made, since set-up reads it and puts it back to 0, as
    // checked below.
    PlayState::startOnTime = 30000;
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    ASSERT_TRUE(PlayState::SONG->needsVoices);
    // Goes straight to the world instead of through the fixture's play(), so no script host is
    // attached and `host` stays null in this test.
    s = world.play();
    // Early notes are cleared up to 500 ms past the start time: 30000 + 500 = 30500.
    for (double t : timesOf(*s)) EXPECT_GE(t, 30500);
    EXPECT_FALSE(s->startingSong);
    EXPECT_EQ(PlayState::startOnTime, 0);
    // Playback starts 500 ms ahead of the requested time, 30000 - 500 = 29500, and the position
    // below must agree with both tracks.
    EXPECT_EQ(PxG::sound->music->get_time(), 29500);
    EXPECT_EQ(s->vocals->get_time(), 29500);
    EXPECT_EQ(Conductor::songPosition, 29500);
    // One frame of 100 ms takes the music from 29500 to about 29600, so the seek happened once and
    // was not repeated in the next frame.
    frame(100);
    EXPECT_NEAR(PxG::sound->music->get_time(), 29600, 1);
}

TEST_F(PlaySong, FiveTicksSoundShowAndSlideTheCredits) {
    // A song without tracks, which goes on past the credits' 8.3 s.
    play(chartAt("Silent", {2000}));
    rt::Ref<PxSprite> ready;
    // 120 beats a minute: a tick every 500 ms from the count's start.
    frames(30, 17); // 510 ms: the first tick
    EXPECT_EQ(ticks(), (std::vector<std::string>{"[0]"}));
    EXPECT_TRUE(played("intro3", 0.6));
    // The first tick has a sound but no picture.
    EXPECT_FALSE(s->countdownReady);
    frames(29, 17); // 1003 ms: "ready"
    ASSERT_TRUE(s->countdownReady);
    EXPECT_TRUE(showing(s->countdownReady.get(), "ready"));
    EXPECT_TRUE(played("intro2", 0.6));
    EXPECT_GE(s->members->indexOf(s->countdownReady.get()), 0);
    EXPECT_NEAR(s->countdownReady->x, (1280 - s->countdownReady->width) / 2, 1e-9);
    // The extra reference keeps the sprite alive after the screen drops it, so its pointer can
    // still be looked up in the members below.
    ready = s->countdownReady;
    frames(30, 17); // 1513: "set"; "ready" has faded out and is gone
    EXPECT_TRUE(showing(s->countdownSet.get(), "set"));
    EXPECT_TRUE(played("intro1", 0.6));
    // A negative index means that the sprite is no longer a member of the screen.
    EXPECT_LT(s->members->indexOf(ready.get()), 0);
    frames(30, 17); // 2023: "go"
    EXPECT_TRUE(showing(s->countdownGo.get(), "go"));
    EXPECT_TRUE(played("introGo", 0.6));
    // Notes on screen are shown at their own alpha from the ticks on.
    ASSERT_GT(s->notes->length, 0);
    EXPECT_FALSE(s->notes->member(0)->copyAlpha);

    frames(30, 17); // 2533: the credits card slides in; the song has begun
    EXPECT_EQ(ticks(), (std::vector<std::string>{"[0]", "[1]", "[2]", "[3]", "[4]"}));
    EXPECT_FALSE(s->startingSong);
    ASSERT_TRUE(s->creditTween);
    // The chain takes 8.3 s: still there just before, killed just after.
    frames(8200 / 20 - 1, 20);
    EXPECT_TRUE(s->start_credit->alive);
    frames(10, 20);
    EXPECT_FALSE(s->start_credit->alive);
    EXPECT_FALSE(s->creditTitle->alive || s->descriptionText->alive);
    // The reference is cleared when the chain ends, so a finished tween is not kept.
    EXPECT_FALSE(s->creditTween);
}

TEST_F(PlaySong, ThePixelZenloftyStageCountsInTheBlocky2011Set) {
    // The stage file has to exist before play() builds the screen, and the chart's stage name has
    // to match it.
    world.writeStage("zenlofty", R"({"isPixelStage": true, "defaultZoom": 0.9})");
    auto chart = chartAt("Test", {});
    chart->stage = "zenlofty";
    play(chart);
    // 59 frames of 17 ms make 1003 ms, just past the second tick, the first one with a picture.
    frames(59, 17);
    ASSERT_TRUE(s->countdownReady);
    EXPECT_TRUE(showing(s->countdownReady.get(), "ready-2011"));
    EXPECT_FALSE(s->countdownReady->antialiasing);
    EXPECT_DOUBLE_EQ(s->countdownReady->scale.x(), 6);
}

TEST_F(PlaySong, AnyDanceIntervalBelowOneCountsAsOne) {
    playHeld(chartAt("Test", {}));
    // Changed while the count is held, so that every tick runs with the zero and negative
    // intervals.
    s->gfSpeed = 0;
    s->boyfriend->danceEveryNumBeats = 0;
    s->dad->danceEveryNumBeats = -3;
    release();
    s->startCountdown();
    // 160 frames of 17 ms make 2720 ms, past the fifth tick at 2500. Reaching all five shows that
    // none of these intervals stops the count.
    frames(160, 17); // all five ticks
    EXPECT_EQ(ticks().size(), 5u);
}

TEST_F(PlaySong, TheOpponentChoosesThePresencePortrait) {
    struct Case {
        const char* opponent;
        const char* portrait;
    };
    // The first two opponents have portraits of their own. "somebody" has none and ends with
    // "gameover", the value set before each case.
    for (const Case c : {Case{"frank", "frankicon"}, Case{"2011-retro", "retrolofty"}, Case{"somebody", "gameover"}}) {
        SCOPED_TRACE(c.opponent);
        PlayState::curDiscordPortrait = "gameover";
        playHeld(chartAt("Test", {}), [](PlayState& screen) { screen.skipCountdown = true; });
        // Only the name is changed, after set-up and before the count is released; the character
        // built from the chart's "dad" stays in place.
        s->dad->curCharacter = c.opponent;
        release();
        s->startCountdown();
        frame(17);
        EXPECT_FALSE(s->startingSong);
        EXPECT_EQ(PlayState::curDiscordPortrait, c.portrait);
        ASSERT_TRUE(DiscordClient::currentPresence());
        EXPECT_EQ(DiscordClient::currentPresence()->largeImageKey, c.portrait);
        // The presence carries a start time once the song has begun.
        EXPECT_NE(DiscordClient::currentPresence()->startTimestamp, 0);
    }
}

// --- the end -------------------------------------------------------------------------------------

TEST_F(PlaySong, TheEndWaitsOutTheAudioOffset) {
    // Only a positive offset delays the end. With 0 or -20 the song ends inside finishSong()
    // itself.
    for (int offset : {100, 0, -20}) {
        SCOPED_TRACE(offset);
        ClientPrefs::noteOffset = offset;
        playToEnd(chartAt("Test", {}));
        // The veto stops the end right after the hook, so the screen stays in place while the
        // flags are checked over several frames.
        host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
        s->finishSong();
        EXPECT_FALSE(s->updateTime);
        EXPECT_EQ(s->endingSong, offset <= 0);
        // Five frames make 85 ms, still inside the 100 ms offset; the sixth passes it.
        frames(5, 17);
        EXPECT_EQ(s->endingSong, offset <= 0);
        frames(1, 17); // 102 ms
        EXPECT_TRUE(s->endingSong);
    }
}

TEST_F(PlaySong, UnreachedNotesCostHealthExceptInTheLastSafeZone) {
    std::vector<double> times;
    // Forty notes, from 1000 to 4900 ms, all well before the last safe zone.
    for (int i = 0; i < 40; ++i) times.push_back(1000 + 100 * i);
    times.push_back(9900); // within the last safe zone of a 10 s song
    playToEnd(chartAt("Test", times));
    // With a 10000 ms song the last safe zone starts at 10000 - 166 = 9834, so the note at 9900 is
    // free of charge.
    Conductor::safeZoneOffset = 166;
    host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
    // One note moves to the spawned group, so that both places are covered by the count. It joins
    // the group before it leaves the list, because erasing first would drop the list's hold on it.
    s->notes->insert(0, dynamic_cast<Note*>(s->unspawnNotes->items.front().asObject()));
    s->unspawnNotes->items.erase(s->unspawnNotes->items.begin());
    s->endSong();
    // Health starts at 1 and forty missed notes cost 0.05 each, 2 in all, which gives -1. Charging
    // the note at 9900 too would give -1.05.
    EXPECT_NEAR(s->health, -1, 1e-9);
    // That cost killed the player: the song does not end.
    EXPECT_TRUE(s->isDead);
    EXPECT_FALSE(s->endingSong);
    EXPECT_EQ(host->count("onEndSong"), 0);
    // A song ended before it began costs nothing.
    playToEnd(chartAt("Test", times));
    s->startingSong = true;
    s->endSong();
    EXPECT_EQ(s->health, 1);
}

TEST_F(PlaySong, FreePlaySavesTheScoreAndGoesBack) {
    playToEnd(chartAt("Test", {}));
    s->songScore = 1234;
    // A rating that is not a number must not reach the saved data; it is stored as 0, as checked
    // below.
    s->ratingPercent = std::numeric_limits<double>::quiet_NaN();
    s->endSong();
    EXPECT_TRUE(s->endingSong && s->transitioning);
    EXPECT_FALSE(s->canPause || s->timeBar->visible || s->timeTxt->visible);
    EXPECT_EQ(Highscore::getScore("Test", 1), 1234);
    // Scores are kept under the song's name in lower case, and difficulty 1 adds nothing to that
    // key.
    ASSERT_TRUE(Highscore::songRating->exists(rt::Dynamic("test")));
    EXPECT_EQ(Highscore::songRating->get(rt::Dynamic("test")).asFloat(), 0);
    EXPECT_TRUE(playtest::PlayWorld::traced("WENT BACK TO FREEPLAY??"));
    EXPECT_TRUE(menuMusicPlays());
    EXPECT_EQ(host->count("onEndSong"), 1);

    // A second end goes no further than the hook.
    s->songScore = 99999;
    s->endSong();
    EXPECT_EQ(host->count("onEndSong"), 2);
    EXPECT_EQ(Highscore::getScore("Test", 1), 1234);
    EXPECT_TRUE(switchedTo<FreeplayState>());
}

TEST_F(PlaySong, AVetoedEndLeavesTheSongEndedButNotLeft) {
    playToEnd(chartAt("Test", {}));
    host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
    s->songScore = 500;
    s->endSong();
    // The ended flag is set before the hook is asked and the transition flag only after it, so a
    // veto leaves the first without the second.
    EXPECT_TRUE(s->endingSong);
    EXPECT_FALSE(s->transitioning || s->canPause);
    EXPECT_EQ(Highscore::getScore("Test", 1), 0);
    // About a second of frames, to show that no switch was merely waiting for a fade.
    frames(60, 17);
    EXPECT_EQ(world.game->_state.get(), s.get());
}

TEST_F(PlaySong, FromTheChartEditorTheEndGoesBackThere) {
    PlayState::chartingMode = true;
    playToEnd(chartAt("Test", {}));
    s->endSong();
    // The way back to the editor pauses the screen and never sets the transition flag that the
    // other exits use.
    EXPECT_TRUE(s->paused);
    EXPECT_FALSE(s->transitioning);
    EXPECT_TRUE(switchedTo<ChartingState>());
    EXPECT_TRUE(PlayState::chartingMode);
}

TEST_F(PlaySong, TheLastStorySongCompletesTheWeekUnlessAModifierHelped) {
    struct Case {
        bool validScore;
        const char* modifier; // nullptr: none
        bool songScore, weekScore, completed;
    };
    // A chart without a valid score saves no score but still completes the week. A helping
    // modifier does the reverse for the song: its score is saved, while the week's score and
    // completion are not.
    for (const Case c : {Case{true, nullptr, true, true, true}, Case{false, nullptr, false, false, true},
                         Case{true, "botplay", true, false, false}, Case{true, "practice", true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.validScore) + (c.modifier ? c.modifier : ""));
        // Everything a case may write is emptied first, or the first case's saved score and
        // completed week would hide a wrong result in the later ones.
        Highscore::songScores->clear();
        Highscore::weekScores->clear();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        ClientPrefs::gameplaySettings = rt::make<rt::Map>();
        if (c.modifier) ClientPrefs::gameplaySettings->set(rt::Dynamic(c.modifier), rt::Dynamic(true));
        PxG::save->data = rt::make<rt::Anon>();
        PlayState::isStoryMode = true;
        PlayState::storyPlaylist = rt::make<rt::Array>();
        // The playlist holds only the song now playing, so taking it off at the end leaves nothing
        // and the week is over.
        PlayState::storyPlaylist->push(rt::Dynamic("Test"));
        PlayState::campaignScore = 100;
        WeekData::weeksList = {"testweek"};
        auto chart = chartAt("Test", {});
        chart->validScore = c.validScore;
        playToEnd(chart);
        s->songScore = 300;
        s->endSong();
        // 100 from earlier songs and 300 from this one. The campaign total grows in every case,
        // even when nothing is saved.
        EXPECT_EQ(PlayState::campaignScore, 400);
        EXPECT_EQ(Highscore::songScores->exists(rt::Dynamic("test")), c.songScore);
        EXPECT_EQ(Highscore::weekScores->size() > 0, c.weekScore);
        EXPECT_EQ(StoryMenuState::weekCompleted->get(rt::Dynamic("testweek")).asBool(), c.completed);
        // The save data was replaced by an empty object above, so a field that was not written
        // reads as no object.
        EXPECT_EQ(PxG::save->data->get("weekCompleted").asObject() != nullptr, c.completed);
        EXPECT_TRUE(menuMusicPlays());
        EXPECT_TRUE(s->transitioning);
        EXPECT_TRUE(switchedTo<StoryMenuState>());
    }
}

TEST_F(PlaySong, TheNextStorySongKeepsTheCameraAndSkipsBothFades) {
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = rt::make<rt::Array>();
    // The first entry is the song being played. The end takes it off, which leaves one entry, the
    // song to load.
    for (const char* song : {"Test", "Tutorial"}) PlayState::storyPlaylist->push(rt::Dynamic(song));
    playToEnd(chartAt("Test", {}));
    // Held here so that the very same point can be recognised in the static and then in the next
    // screen.
    rt::Ref<PxPoint> follow = s->camFollow;
    s->endSong();
    EXPECT_TRUE(playtest::PlayWorld::traced("LOADING NEXT SONG"));
    EXPECT_TRUE(playtest::PlayWorld::traced("tutorial"));
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_EQ(PlayState::prevCamFollow, follow);
    EXPECT_EQ(PlayState::prevCamFollowPos, s->camFollowPos);
    EXPECT_TRUE(s->transitioning);
    EXPECT_EQ(PlayState::storyPlaylist->length(), 1);
    // No fade out: the next song's screen comes at once, on the same camera.
    frames(2, 17);
    auto* next = dynamic_cast<PlayState*>(world.game->_state.get());
    // Both screens are of the same type, so the cast alone proves nothing. `s` still holds the old
    // one, so its address cannot be reused by the new one.
    ASSERT_TRUE(next && next != s.get());
    EXPECT_EQ(next->camFollow, follow);
}

TEST_F(PlaySong, AnUnreadableNextStorySongEndsTheWeekInTheStoryMenu) {
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = rt::make<rt::Array>();
    // No chart exists for the second name, so the load fails after the first song has been taken
    // off the list.
    for (const char* song : {"Test", "No Such Song"}) PlayState::storyPlaylist->push(rt::Dynamic(song));
    playToEnd(chartAt("Test", {}));
    s->endSong();
    EXPECT_TRUE(playtest::PlayWorld::traced("Could not load the next song"));
    // A failed load leaves the finished song's chart in place.
    EXPECT_EQ(PlayState::SONG->song, "Test");
    // The camera is handed over only to a following song. With the week over, both statics stay
    // empty and a later play screen takes nothing from them.
    EXPECT_FALSE(PlayState::prevCamFollow || PlayState::prevCamFollowPos);
    EXPECT_TRUE(menuMusicPlays());
    EXPECT_TRUE(switchedTo<StoryMenuState>());
}

} // namespace
