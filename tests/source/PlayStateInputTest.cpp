// The play screen's key input, judging and rating, and what hits and misses
// do: presses go through the stage as the platform delivers them, the music
// plays on the loopback device (its position moves only when the test mixes
// audio), and a recording script host hears the hooks.
#include "PlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "platform/assets/PngEncoder.h"
#include "platform/audio/LoopbackAudio.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace playstateinputtest {

namespace {

using playtest::ScriptTestHost;

// Falls back to an empty string when the sprite, its animation controller or its current animation
// is missing, so a check against a name fails cleanly instead of crashing.
std::string playing(const PxSprite* s) {
    return s && s->animation && s->animation->get_curAnim() ? s->animation->get_curAnim()->name : std::string();
}

// The picture a sprite shows: its texture's file name, or for a frame of
// the pop-ups' atlas the frame's name, which is its picture's.
std::string textureName(const PxSprite* s) {
    // A sprite without a texture, such as a destroyed one, gives an empty name and so matches no
    // picture.
    if (!s || !s->graphic) return std::string();
    // Atlas frames have to be caught first, since sprites cut from the atlas share one texture key
    // and the file name could not tell them apart.
    if (s->graphic->key.find("popUps") != std::string::npos && s->frame && s->frame->name) return *s->frame->name;
    const std::string key = s->graphic->key;
    const size_t slash = key.find_last_of('/');
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    // Drops the four characters of the extension, so a key ending in "/sick.png" comes out as
    // "sick" and compares directly with the frame names above.
    return name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
}

// The fixture keeps two times apart. Key presses sent through the stage are judged against the
// music's position, which starts near 1000 ms, while tests that call popUpScore, goodNoteHit or
// noteMiss directly go by Conductor::songPosition, which starts at 0. A note therefore has to be
// placed by musicNow() in the first kind of test and near 0 in the second.
class PlayInput : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // GoogleTest still runs TearDown after a skip here, so TearDown must cope with a fixture
        // whose later members were never set.
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback device";
        clock = std::make_shared<platform::ManualClock>();
        // Moves the clock on before any press, leaving room for stamps that lie before now, as
        // press(0, 20) needs.
        clock->advance(5000);
        platform::setClock(clock);
        // With ghost tapping off, a press that finds no note counts as a miss, so the tests can
        // use songMisses to detect presses that went astray.
        ClientPrefs::ghostTapping = false;
        ClientPrefs::hitsoundVolume = 0;
        // The controls are rebuilt before the play screen is made, so key state and bindings from
        // an earlier test do not carry over.
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        s = world.play();
        // An empty group in place of the screen's own means that the notes in play are the ones a
        // test adds through note().
        s->notes = rt::make<PxTypedGroup<Note>>();
        s->generatedMusic = true;
        // The opponent's four receptors go in before the player's, so index 2 of strumLineNotes is
        // the opponent's lane 2. Both sides use the same x for a lane, for example 100 + 112 * 3 =
        // 436 for lane 3; the tests here look at animations and not at receptor positions.
        for (int player = 0; player < 2; ++player)
            for (int lane = 0; lane < 4; ++lane) {
                auto strum = rt::make<StrumNote>(100.0 + 112 * lane, 50, lane, player);
                s->strumLineNotes->add(strum.get());
                (player ? s->playerStrums : s->opponentStrums)->add(strum.get());
                strum->playAnim("static");
            }
        // Counting starts here, so hooks called while the screen was being created are not in the
        // host's totals.
        host = ScriptTestHost::attach(*s);
        // The song has played one second.
        PxG::sound->playMusic(rt::Dynamic(audiotest::toneSound(10000)), 1, false);
        // Mixing is what moves the music. Afterwards musicNow() reads about 1000 while the song
        // clock below is put at 0, so a test can tell which of the two a judgement used.
        audiotest::mix(1000);
        Conductor::songPosition = 0;
    }
    // Takes things down in reverse: the sounds go while their device is still open, then the
    // device, then the clock, and the base fixture last.
    void TearDown() override {
        if (PxG::sound) PxG::sound->destroy(true);
        platform::audio::close();
        platform::setClock(nullptr);
        PlayerSettings::reset();
        PlayTest::TearDown();
    }

    double musicNow() const { return PxG::sound->music->positionNow(); }

    // Adds the note to the live group and also hands back a strong reference, so a test can still
    // read flags such as wasGoodHit after a hit has removed the note from the group. There is no
    // previous note; a test that needs the link sets prevNote itself.
    rt::Ref<Note> note(double time, int lane, bool mustPress = true, bool sustain = false) {
        auto n = rt::make<Note>(time, lane, nullptr, sustain);
        n->mustPress = mustPress;
        s->notes->add(n.get());
        return n;
    }
    // Three hits on the first lane of notes at `time` (the song stands at
    // 0), each throwing its pop-ups.
    void hitThree(double time = 0) {
        // Calls popUpScore directly, which skips goodNoteHit and leaves the combo alone. With the
        // combo at 0 each hit throws one judgement and the digits 000, so three hits make twelve
        // sprites.
        for (int hit = 0; hit < 3; ++hit) {
            rt::Ref<Note> n = note(time, 0);
            s->popUpScore(n.get());
        }
    }

    // Uses the first key bound to the lane. The lane's list must hold at least one key, so press()
    // and release() are not meant for a lane whose list a test has emptied.
    int keyOf(int lane) const {
        auto* keys = dynamic_cast<rt::Array*>(s->keysArray->items[size_t(lane)].asObject());
        return keys->items[0].asInt();
    }
    // A letter key's event carries its character, as the platform's do.
    static platform::KeyboardEvent keyEvent(const char* type, int key) {
        // Letter codes run from 65 to 90 and their lower-case characters lie 32 higher, so key 65
        // carries character 97. Other keys carry 0.
        return platform::KeyboardEvent(type, key, key >= 65 && key <= 90 ? key + 32 : 0);
    }
    // A key going down `ago` ms before it is handled.
    void press(int lane, double ago = 0, bool repeat = false) {
        platform::KeyboardEvent e = keyEvent(platform::KeyboardEvent::KEY_DOWN, keyOf(lane));
        e.repeat = repeat;
        // The stamp is when the key went down, not when the event is handled. With the music at
        // 1000, an `ago` of 20 should be judged at 980.
        e.timeStamp = clock->now() - ago;
        world.stage->dispatchEvent(e);
    }
    void release(int lane) {
        platform::KeyboardEvent e = keyEvent(platform::KeyboardEvent::KEY_UP, keyOf(lane));
        world.stage->dispatchEvent(e);
    }
    // Press, release, and a frame so the key counts as new next time.
    void tap(int lane, double ago = 0) {
        press(lane, ago);
        release(lane);
        world.frame(1);
    }
    StrumNote* receptor(int lane) const { return s->playerStrums->member(lane); }
    bool inNotes(const rt::Ref<Note>& n) const { return s->notes->members->indexOf(n.get()) >= 0; }

    std::shared_ptr<platform::ManualClock> clock;
    rt::Ref<PlayState> s;
    rt::Ref<ScriptTestHost> host;
};

// --- key input -----------------------------------------------------------------------------

TEST_F(PlayInput, APressIsJudgedAtTheMusicsPositionWhenItsKeyWentDown) {
    // The note lies at about 940. Judged when handled, at 1000, it would be 60 ms late and only
    // "good"; judged at the stamp, 980, it is 40 ms late and falls inside the 45 ms "sick" window.
    // The rating thus shows which time was used.
    const double now = musicNow();
    ASSERT_NEAR(now, 1000, 0.01);
    std::vector<double> judgedAt;
    // The hook runs in the middle of the hit, so it sees the position that the press has put into
    // the song clock for judging, before the old value is put back.
    host->reply["goodNoteHit"] = [&](const rt::Ref<rt::Array>&) {
        judgedAt.push_back(Conductor::songPosition);
        return rt::Dynamic(TambloLua::Function_Continue);
    };
    // 60 ms late when handled, 40 ms late when pressed.
    rt::Ref<Note> stamped = note(now - 60, 0);
    // A value that is neither the music's position nor the stamp, so finding it again after the
    // press proves that the clock was restored and not just left at the judged time.
    Conductor::songPosition = 777;
    press(0, 20);
    ASSERT_EQ(judgedAt.size(), 1u);
    EXPECT_NEAR(judgedAt[0], now - 20, 1e-6);
    EXPECT_EQ(stamped->hitValues().rating, "sick");
    EXPECT_EQ(Conductor::songPosition, 777) << "the song clock is only borrowed";
    EXPECT_TRUE(s->keysPressed->items[0].asBool());
    release(0);
    world.frame(1);

    // Handled the moment it went down: 60 ms late.
    rt::Ref<Note> fresh = note(musicNow() - 60, 1);
    press(1, 0);
    ASSERT_EQ(judgedAt.size(), 2u);
    EXPECT_NEAR(judgedAt[1], musicNow(), 1e-6);
    EXPECT_EQ(fresh->hitValues().rating, "good");
}

// What a note's flags said at the last frame does not decide a press: only
// its time against the press's own position does.
TEST_F(PlayInput, APressHitsTheNotesHittableAtItsStampWhateverTheFramesFlags) {
    // The first note lies half a millisecond inside an early reach of half the zone, the second
    // one millisecond beyond a late reach of the whole zone. Each has canBeHit set to the opposite
    // of the truth, so a press that trusted the flag would get both wrong.
    const double zone = Conductor::safeZoneOffset;
    // Not yet reachable at the frame, reachable at the press.
    rt::Ref<Note> early = note(musicNow() + zone * 0.5 - 0.5, 0);
    early->canBeHit = false;
    press(0);
    EXPECT_TRUE(early->wasGoodHit);
    release(0);
    world.frame(1);
    // Reachable at the frame, already gone by the press (stamped now).
    rt::Ref<Note> gone = note(musicNow() - zone - 1, 1);
    gone->canBeHit = true;
    press(1);
    EXPECT_FALSE(gone->wasGoodHit);
}

TEST_F(PlayInput, AutoRepeatHitsAndMissesNothing) {
    press(0); // nothing there: a miss
    EXPECT_EQ(s->songMisses, 1);
    world.frame(1); // the key is held now
    // Placed right at the music's position, where a fresh press would surely hit it, so the note
    // staying unhit is due to the repeats alone.
    rt::Ref<Note> n = note(musicNow(), 0);
    press(0, 0, true);
    press(0, 0, true);
    EXPECT_FALSE(n->wasGoodHit);
    EXPECT_EQ(s->songMisses, 1);
}

// The screen tells a fresh press from an auto-repeat by the keyboard's
// state, so the keyboard's listener runs first by its priority, even when it
// was added to the stage after the screen's.
TEST_F(PlayInput, PressesAreTakenWhicheverListenerTheStageGotFirst) {
    ASSERT_TRUE(s->listensToKeys());
    // Taking the keyboard off the stage and adding it again puts its listener behind the screen's
    // in order of registration. If that order decided, the screen would ask about the key before
    // the keyboard had noted it as pressed.
    PxG::keys->stopListening();
    PxG::keys->listenTo(PxG::get_stage());
    rt::Ref<Note> n = note(musicNow(), 0);
    press(0);
    EXPECT_TRUE(n->wasGoodHit);
    // The key is not released here; the frame turns it from newly pressed to held, so the next
    // event for it is a repeat.
    world.frame(1);
    rt::Ref<Note> later = note(musicNow(), 0);
    press(0, 0, true);
    EXPECT_FALSE(later->wasGoodHit) << "still an auto-repeat";
}

TEST_F(PlayInput, NotesOfALaneLessThanAMillisecondApartFallToOnePress) {
    struct Case {
        double apart;
        bool bothHit;
    };
    // The limit itself is excluded: 0.99 ms apart still falls to the same press, exactly 1 ms does
    // not.
    for (const Case c : {Case{0.5, true}, Case{0.99, true}, Case{1.0, false}, Case{30, false}}) {
        SCOPED_TRACE(c.apart);
        rt::Ref<Note> first = note(musicNow(), 2);
        rt::Ref<Note> second = note(musicNow() + c.apart, 2);
        tap(2);
        EXPECT_TRUE(first->wasGoodHit);
        EXPECT_EQ(second->wasGoodHit, c.bothHit);
        // The second tap shows that the later note was left playable and not dropped. It also
        // clears the lane for the next case, and since ghost tapping is off, the miss count
        // staying at 0 proves that each tap found a note.
        if (!c.bothHit) {
            tap(2);
            EXPECT_TRUE(second->wasGoodHit);
        }
        EXPECT_EQ(s->songMisses, 0);
    }
}

TEST_F(PlayInput, GhostTappingSparesOnlyPressesWhileNothingCanBeHit) {
    ClientPrefs::ghostTapping = true;
    // Values other than the defaults make the effects visible: a healthLoss of 2 shows that the
    // cost is scaled, and a combo of 7 and a score of 500 would show any reset or deduction.
    s->healthLoss = 2;
    s->combo = 7;
    s->songScore = 500;
    // Nothing hittable anywhere: only the receptor moves.
    press(0);
    EXPECT_EQ(playing(receptor(0)), "pressed");
    EXPECT_EQ(s->health, 1);
    EXPECT_EQ(s->songMisses, 0);
    EXPECT_EQ(host->count("noteMissPress"), 0);
    EXPECT_EQ(host->count("onKeyPress"), 1);
    release(0);
    world.frame(1);

    // A hittable note in another lane: the press costs 0.05 × healthLoss.
    rt::Ref<Note> other = note(musicNow(), 3);
    press(0);
    // Health starts at 1 and drops by 0.05 * 2 to 0.9. With ghost tapping on, such a press costs
    // health and calls noteMissPress, yet combo, score, misses and totalPlayed stay as they were.
    EXPECT_DOUBLE_EQ(s->health, 1 - 0.05 * 2);
    EXPECT_EQ(s->combo, 7);
    EXPECT_EQ(s->songScore, 500);
    EXPECT_EQ(s->songMisses, 0);
    EXPECT_EQ(s->totalPlayed, 0);
    EXPECT_EQ(host->count("noteMissPress"), 1);
    EXPECT_FALSE(other->wasGoodHit);
}

TEST_F(PlayInput, PausedBotPlayAndStunnedPresses) {
    rt::Ref<Note> n = note(musicNow(), 1);
    // Goes through the two flags by pointer to member, clearing each before the next is set so
    // that they are tested one at a time. The frame runs while the flag is still up, so the key's
    // state settles before the flag drops.
    for (bool PlayState::*flag : {&PlayState::paused, &PlayState::cpuControlled}) {
        s.get()->*flag = true;
        press(1);
        release(1);
        world.frame(1);
        s.get()->*flag = false;
    }
    EXPECT_EQ(playing(receptor(1)), "static");
    for (const char* hook : {"onKeyPress", "onKeyRelease", "goodNoteHit", "noteMissPress"})
        EXPECT_EQ(host->count(hook), 0) << hook;
    EXPECT_FALSE(n->wasGoodHit);

    // Being stunned stops less than the flags above: the receptor moves and onKeyPress is called,
    // but judging is skipped, so the waiting note is neither hit nor counted as a miss.
    s->boyfriend->stunned = true;
    press(1);
    EXPECT_EQ(playing(receptor(1)), "pressed");
    EXPECT_EQ(host->count("onKeyPress"), 1);
    EXPECT_EQ(host->count("goodNoteHit") + host->count("noteMissPress"), 0);
    EXPECT_FALSE(n->wasGoodHit);
    EXPECT_EQ(s->songMisses, 0);
}

TEST_F(PlayInput, ReceptorsAnswerPressesAndReleases) {
    // A release with no press seen still returns the receptor to rest.
    receptor(2)->playAnim("confirm", true);
    release(2);
    EXPECT_EQ(playing(receptor(2)), "static");
    EXPECT_EQ(host->count("onKeyRelease"), 1);
    // A press during a confirm keeps it.
    receptor(3)->playAnim("confirm", true);
    rt::Ref<Note> n = note(musicNow(), 3);
    press(3);
    EXPECT_EQ(playing(receptor(3)), "confirm");
    // Keys bound to no lane do nothing.
    platform::KeyboardEvent stray(platform::KeyboardEvent::KEY_DOWN, 999);
    world.stage->dispatchEvent(stray);
    // -1 stands for no lane, both for a key that is not bound and for the code -1 itself.
    EXPECT_EQ(s->getKeyFromEvent(999), -1);
    EXPECT_EQ(s->getKeyFromEvent(-1), -1);
    EXPECT_EQ(s->getKeyFromEvent(keyOf(3)), 3);
    // The single call comes from press(3); the stray key returned before reaching the hook.
    EXPECT_EQ(host->count("onKeyPress"), 1);
}

TEST_F(PlayInput, ControllerModePressesTheLanesFirstKeyAndAnUnboundLaneNothing) {
    ClientPrefs::controllerMode = true;
    // Lane 1 has no keyboard key at all.
    s->keysArray->items[1] = rt::Dynamic(rt::make<rt::Array>());
    rt::Ref<Note> left = note(musicNow(), 0);
    rt::Ref<Note> down = note(musicNow(), 1);
    platform::KeyboardEvent first(platform::KeyboardEvent::KEY_DOWN, keyOf(0));
    // Calls the screen directly and not through the stage, so the keyboard does not see the key go
    // down. In controller mode the press has to count without that state.
    s->onKeyPress(first);
    platform::KeyboardEvent none(platform::KeyboardEvent::KEY_DOWN, -1);
    s->onKeyPress(none);
    EXPECT_TRUE(left->wasGoodHit);
    EXPECT_FALSE(down->wasGoodHit);
}

TEST_F(PlayInput, HeldSustainPiecesAreHitWhileTheKeyIsDownAndTheSingerReturnsToIdle) {
    world.frame(1); // the song's own music starts, and the pieces go by it
    rt::Ref<Note> head = note(musicNow(), 0);
    // 50 ms after the head and marked as a sustain piece. The press takes the head, while the
    // piece is taken by keyShit, which looks at whether the lane's control is held.
    rt::Ref<Note> piece = note(musicNow() + 50, 0, true, true);
    press(0);
    EXPECT_TRUE(head->wasGoodHit);
    world.frame(1); // the lane's control reads held from this frame on
    s->keyShit();
    EXPECT_TRUE(piece->wasGoodHit);
    // An ordinary note leaves the group as soon as goodNoteHit takes it; a sustain piece is marked
    // as hit but stays in the list.
    EXPECT_TRUE(inNotes(piece)) << "sustain pieces stay until the note pass";
    release(0);
    world.frame(1);

    // Nothing held and the pose has run long enough: back to dancing.
    s->boyfriend->playAnim("singLEFT", true);
    // holdTimer is in seconds while stepCrochet is in milliseconds, hence the factor 0.001. With
    // steps of 100 ms and a singDuration of 4, the limit would be 0.4 s and the timer 0.41 s, just
    // past it.
    s->boyfriend->holdTimer = Conductor::stepCrochet * 0.001 * s->boyfriend->singDuration + 0.01;
    s->keyShit();
    EXPECT_FALSE(playing(s->boyfriend.get()).starts_with("sing"));
}

TEST_F(PlayInput, HoldingALaneTenSecondsShowsTheOversingingToast) {
    press(0);
    world.frame(1);
    // The two values sit on either side of the limit, which is inclusive: 9.9 s shows nothing and
    // exactly 10 s does. The lane is still held, so keyShit sees a long hold and not an idle
    // singer.
    s->boyfriend->holdTimer = 9.9;
    s->keyShit();
    EXPECT_FALSE(s->achievementObj);
    s->boyfriend->holdTimer = 10;
    s->keyShit();
    ASSERT_TRUE(s->achievementObj);
    ASSERT_TRUE(dynamic_cast<PxText*>(s->achievementObj->member(1)));
    EXPECT_EQ(dynamic_cast<PxText*>(s->achievementObj->member(1))->text, "Oversinging Much...?");
    release(0);
    // The map is shared beyond this screen, so a fresh one keeps the achievement unlocked here
    // from counting as already earned in later tests.
    Achievements::achievementsMap = rt::make<rt::Map>();
}

// --- judging, score and rating -----------------------------------------------------------------

TEST_F(PlayInput, JudgementWindowsPointsAndCredit) {
    struct Case {
        double error;
        const char* rating;
        int points;
        double credit;
    };
    // The errors sit at the edges of the windows: up to and including 45 ms is "sick", up to 90
    // "good", up to 135 "bad", and beyond that "shit". The -90 shows that early and late are
    // treated alike.
    const Case cases[] = {{0, "sick", 350, 1},     {45, "sick", 350, 1},     {45.5, "good", 200, 0.75},
                          {-90, "good", 200, 0.75}, {135, "bad", 100, 0.5}, {136, "shit", 50, 0}};
    Conductor::songPosition = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The totals run on from case to case, so each case compares against the values from just
        // before its own hit.
        const int score = s->songScore;
        const double credit = s->totalNotesHit;
        rt::Ref<Note> n = note(2000 + c.error, 0);
        s->popUpScore(n.get());
        EXPECT_EQ(n->hitValues().rating, c.rating);
        EXPECT_EQ(s->songScore - score, c.points);
        EXPECT_DOUBLE_EQ(s->totalNotesHit - credit, c.credit);
        EXPECT_DOUBLE_EQ(n->hitValues().ratingMod, c.credit);
    }
    EXPECT_EQ(s->sicks, 2);
    EXPECT_EQ(s->goods, 2);
    EXPECT_EQ(s->bads, 1);
    EXPECT_EQ(s->shits, 1);
    EXPECT_EQ(s->songHits, 6);
    EXPECT_EQ(s->totalPlayed, 6);
}

TEST_F(PlayInput, PracticeBotPlayAndUnratedNotesLeaveTheScoreAlone) {
    Conductor::songPosition = 0;
    for (bool PlayState::*flag : {&PlayState::practiceMode, &PlayState::cpuControlled}) {
        s.get()->*flag = true;
        rt::Ref<Note> n = note(0, 0);
        s->popUpScore(n.get());
        s.get()->*flag = false;
    }
    // Practice and bot play keep points, hits and totalPlayed at 0, yet the judgement is still
    // made: both notes add to sicks and to the credit in totalNotesHit.
    EXPECT_EQ(s->songScore, 0);
    EXPECT_EQ(s->songHits, 0);
    EXPECT_EQ(s->totalPlayed, 0);
    EXPECT_EQ(s->sicks, 2);
    EXPECT_DOUBLE_EQ(s->totalNotesHit, 2);

    rt::Ref<Note> unrated = note(0, 0);
    unrated->ratingDisabled = true;
    s->popUpScore(unrated.get());
    // ratingDisabled works the other way round: the note earns its 350 points and a credit of 1,
    // but is left out of sicks and totalPlayed.
    EXPECT_EQ(s->songScore, 350);
    EXPECT_EQ(s->sicks, 2);
    EXPECT_EQ(s->totalPlayed, 0);
    EXPECT_DOUBLE_EQ(s->totalNotesHit, 3);
}

TEST_F(PlayInput, RatingNamesAndFullComboLabels) {
    // With nothing played there is no share to compute, so the name is a question mark.
    s->RecalculateRating();
    EXPECT_EQ(s->ratingName, "?");
    struct Case {
        double credit;
        int played;
        const char* name;
    };
    // The name depends on credit divided by notes played: 0.2, 0.69, 0.999, 1 and 0 here. 999 of
    // 1000 is still "Sick!", so "Perfect!!" takes the full 1.
    for (const Case c : {Case{2, 10, "Shit"}, Case{69, 100, "Nice"}, Case{999, 1000, "Sick!"}, Case{1, 1, "Perfect!!"},
                         Case{0, 3, "What the Fuck!"}}) {
        s->totalNotesHit = c.credit;
        s->totalPlayed = c.played;
        s->RecalculateRating();
        EXPECT_EQ(s->ratingName, c.name) << c.credit << "/" << c.played;
    }
    EXPECT_EQ(s->ratingPercent, 0);

    struct Fc {
        int sicks, goods, bads, shits, misses;
        const char* label;
    };
    // The worst result decides the label. Any "bad" or "shit" turns GFC into FC, one to nine
    // misses give SDCB whatever the judgements were, and from ten misses on it is "Clear".
    for (const Fc c : {Fc{0, 0, 0, 0, 0, ""}, Fc{5, 0, 0, 0, 0, "SFC"}, Fc{5, 1, 0, 0, 0, "GFC"},
                       Fc{5, 1, 1, 0, 0, "FC"}, Fc{5, 0, 0, 1, 0, "FC"}, Fc{5, 0, 0, 0, 1, "SDCB"},
                       Fc{5, 0, 0, 0, 9, "SDCB"}, Fc{5, 0, 0, 0, 10, "Clear"}}) {
        s->sicks = c.sicks, s->goods = c.goods, s->bads = c.bads, s->shits = c.shits, s->songMisses = c.misses;
        s->RecalculateRating();
        // The label is optional, so a missing one is turned into a visible text that cannot be
        // confused with the empty label expected in the first case.
        EXPECT_EQ(s->ratingFC.value_or("<none>"), c.label) << c.misses << " misses";
    }
}

TEST_F(PlayInput, AVetoedRecalculationFreezesTheRatingButPublishesTheGlobals) {
    s->totalNotesHit = 1;
    s->totalPlayed = 2;
    s->RecalculateRating();
    EXPECT_EQ(s->ratingName, "Bruh");
    // From here on the script vetoes the recalculation. The new values would give 2 / 2 = 1 and
    // "Perfect!!", and three misses would give "SDCB", so the old 0.5, "Bruh" and empty label show
    // that nothing was recomputed.
    host->answers["onRecalculateRating"] = rt::Dynamic(TambloLua::Function_Stop);
    // Clearing the globals makes sure that the values checked below were written by the vetoed
    // call and are not left over from the first one.
    host->globals.clear();
    s->totalNotesHit = 2;
    s->songScore = 1234;
    s->songMisses = 3;
    s->songHits = 4;
    s->RecalculateRating();
    EXPECT_EQ(s->ratingName, "Bruh");
    EXPECT_EQ(s->ratingPercent, 0.5);
    EXPECT_EQ(s->ratingFC, "");
    EXPECT_EQ(host->globals["score"].asInt(), 1234);
    EXPECT_EQ(host->globals["misses"].asInt(), 3);
    EXPECT_EQ(host->globals["hits"].asInt(), 4);
    EXPECT_EQ(host->globals["rating"].asFloat(), 0.5);
    EXPECT_EQ(host->globals["ratingName"].toString(), "Bruh");
    EXPECT_EQ(host->globals["ratingFC"].toString(), "");
}

TEST_F(PlayInput, TheComboShowsAtLeastThreeDigitsUnderTheNotes) {
    struct Case {
        int combo;
        std::vector<std::string> digits;
    };
    // 5 is padded to 005 and 1234 gets a fourth digit. For 10987 only the last four places are
    // shown, so the thousands digit is 0 and the leading 1 is dropped.
    for (const Case& c : {Case{5, {"num0", "num0", "num5"}}, Case{1234, {"num1", "num2", "num3", "num4"}},
                          Case{10000 + 987, {"num0", "num9", "num8", "num7"}}}) {
        SCOPED_TRACE(c.combo);
        // Pop-ups of earlier cases are still on screen, as no tweens are run here. Remembering the
        // members from before the hit leaves just the sprites of this case to look at.
        std::set<PxBasic*> before;
        for (int i = 0; i < s->members->length(); ++i) before.insert(s->members->at(i));
        s->combo = c.combo;
        Conductor::songPosition = 0;
        rt::Ref<Note> n = note(0, 0);
        s->popUpScore(n.get());
        std::vector<std::string> digits;
        int judgement = -1;
        // Members are drawn in order, so what stands before the receptors' group appears beneath
        // it. Searching only up to that index checks the layering along with the digits, which are
        // met from left to right.
        const int receptors = s->members->indexOf(s->strumLineNotes.get());
        for (int i = 0; i < receptors; ++i) {
            auto* sprite = dynamic_cast<PxSprite*>(s->members->at(i));
            if (before.count(sprite)) continue;
            if (!sprite || !sprite->exists) continue;
            const std::string name = textureName(sprite);
            if (name.starts_with("num")) digits.push_back(name);
            if (name == "sick") judgement = i;
        }
        EXPECT_EQ(digits, c.digits);
        EXPECT_GE(judgement, 0) << "the judgement shows below the receptors";
    }
}

TEST_F(PlayInput, FadedPopUpsLeaveThePlayScreen) {
    const int before = s->members->length();
    Conductor::songPosition = 0;
    hitThree();
    // Without this check a hit that threw nothing would pass the last comparison. The loop below
    // allows up to 40 * 0.25 = 10 seconds of tween time and stops as soon as the count is back.
    ASSERT_GT(s->members->length(), before);
    // Past every pop-up's delay and fade.
    for (int i = 0; i < 40 && s->members->length() > before; ++i) PxTween::globalManager->update(0.25);
    EXPECT_EQ(s->members->length(), before);
}

// The pop-ups thrown by one hit: the sprites that came before the receptors.
std::vector<PxSprite*> newPopUps(PlayState& s, const std::set<PxBasic*>& before) {
    // Returns plain pointers in drawing order, which keep nothing alive. A test that wants to look
    // at a sprite after its fade must take its own rt::Ref, and doing so also keeps that sprite
    // from being reused.
    std::vector<PxSprite*> found;
    const int receptors = s.members->indexOf(s.strumLineNotes.get());
    for (int i = 0; i < receptors; ++i)
        if (auto* sprite = dynamic_cast<PxSprite*>(s.members->at(i)); sprite && !before.count(sprite))
            found.push_back(sprite);
    return found;
}

// The set serves for comparing addresses only. Since faded sprites can return at the same address,
// it must be taken anew after each fade, or a reused sprite could be mistaken for an old member.
std::set<PxBasic*> membersOf(PlayState& s) {
    std::set<PxBasic*> all;
    for (int i = 0; i < s.members->length(); ++i) all.insert(s.members->at(i));
    return all;
}

// Faded pop-ups come back as the sprites of later hits, each a new sprite
// in every way (defaults, its own ID, old weak handles reading null); one
// that something else still holds, as a script's handle does, stays the
// destroyed sprite its holder had and is never handed out again.
TEST_F(PlayInput, FadedPopUpsAreMadeAfreshForLaterHitsUnlessSomethingStillHoldsThem) {
    std::set<PxBasic*> before = membersOf(*s);
    Conductor::songPosition = 0;
    hitThree();
    const std::vector<PxSprite*> first = newPopUps(*s, before);
    ASSERT_EQ(first.size(), 3u * 4);
    // The strong reference marks this sprite as still held. The weak one taken below does not
    // count as holding, so the sprite it watches remains free for reuse.
    rt::Ref<PxSprite> kept(first[0]);
    // Leaves traces that a reused sprite would carry along if it were not fully reset; angle 0 and
    // plain white are checked on the second batch.
    first[1]->set_angle(45);
    first[1]->set_color(0xFF00FF00);
    rt::Weak<PxSprite> watched(first[1]);
    int32_t newestId = 0;
    // The highest ID of the first batch is the mark that later sprites must exceed, which shows
    // that a reused sprite gets a new ID and does not keep its old one.
    for (PxSprite* sprite : first) newestId = std::max(newestId, sprite->ID);
    const std::set<PxSprite*> firstSet(first.begin(), first.end());

    for (int i = 0; i < 40 && membersOf(*s).size() > before.size(); ++i) PxTween::globalManager->update(0.25);
    ASSERT_EQ(membersOf(*s).size(), before.size());
    EXPECT_FALSE(kept->exists) << "destroyed when its fade ended, as before";
    EXPECT_FALSE(kept->frames);

    before = membersOf(*s);
    hitThree();
    const std::vector<PxSprite*> second = newPopUps(*s, before);
    ASSERT_EQ(second.size(), 3u * 4);
    int reused = 0;
    for (PxSprite* sprite : second) {
        // A matching address is what reveals reuse, since a sprite made again is otherwise like a
        // new one.
        reused += firstSet.count(sprite) ? 1 : 0;
        EXPECT_NE(sprite, kept.get()) << "a sprite still held is never handed out";
        EXPECT_TRUE(sprite->exists);
        EXPECT_EQ(sprite->angle, 0);
        EXPECT_EQ(sprite->color, 0xFFFFFFu);
        EXPECT_GT(sprite->ID, newestId);
        EXPECT_TRUE(sprite->frames);
    }
    EXPECT_GT(reused, 0) << "finished pop-ups are used again";
    EXPECT_FALSE(watched.lock()) << "a weak handle to a sprite made again reads null";
    EXPECT_FALSE(kept->exists);
}

// The judgement stays a beat and the digits two beats, each fading out
// over the 0.2 s after.
TEST_F(PlayInput, PopUpsWaitTheirBeatsThenFadeOverAFifthOfASecond) {
    const std::set<PxBasic*> before = membersOf(*s);
    Conductor::songPosition = 0;
    rt::Ref<Note> n = note(0, 0);
    s->popUpScore(n.get());
    // Strong references are needed because the judgement is read after it has faded and left the
    // screen.
    std::vector<rt::Ref<PxSprite>> judgement, digits;
    for (PxSprite* sprite : newPopUps(*s, before))
        (textureName(sprite).starts_with("num") ? digits : judgement).emplace_back(sprite);
    ASSERT_EQ(judgement.size(), 1u);
    ASSERT_EQ(digits.size(), 3u);
    const double beat = Conductor::crochet / 1000;
    // Alphas expected after each step; NaN: not looked at (the step that
    // ends a delay leaves the picture as it is), -1: faded and taken off.
    const double skip = std::nan("");
    struct Step {
        double to; // seconds since the hit
        double judgementAlpha, digitAlpha;
    };
    double now = 0;
    // With a beat of 0.5 s the steps fall at 0.49, 0.55, 0.6, 0.99, 1.05 and 1.1 s. At 0.6 the
    // judgement is 0.1 s into its 0.2 s fade, so its alpha is 0.5; by 0.99 it is gone. The digits
    // wait until 1.0 and reach 0.5 at 1.1.
    for (const Step& step : {Step{beat - 0.01, 1, 1}, Step{beat + 0.05, skip, 1}, Step{beat + 0.1, 0.5, 1},
                             Step{2 * beat - 0.01, -1, 1}, Step{2 * beat + 0.05, -1, skip},
                             Step{2 * beat + 0.1, -1, 0.5}}) {
        SCOPED_TRACE(step.to);
        // The manager takes the time passed since the last update, while the steps are given from
        // the hit, hence the difference.
        PxTween::globalManager->update(step.to - now);
        now = step.to;
        if (step.judgementAlpha < 0) {
            EXPECT_FALSE(judgement[0]->exists) << "faded and taken off";
        } else if (!std::isnan(step.judgementAlpha)) {
            EXPECT_NEAR(judgement[0]->alpha, step.judgementAlpha, 1e-6);
        }
        if (!std::isnan(step.digitAlpha)) {
            for (const rt::Ref<PxSprite>& digit : digits) EXPECT_NEAR(digit->alpha, step.digitAlpha, 1e-6);
        }
    }
}

// A later hit's pop-ups, on reused sprites and camera lists, show that
// hit's rating and are drawn by the HUD camera alone; a camera list that
// something else still holds is left to its holder as it was.
TEST_F(PlayInput, ReusedPopUpsShowTheNewHitOnTheHudCameraOnly) {
    ASSERT_TRUE(s->camHUD);
    std::set<PxBasic*> before = membersOf(*s);
    Conductor::songPosition = 0;
    hitThree();
    const std::vector<PxSprite*> first = newPopUps(*s, before);
    ASSERT_EQ(first.size(), 3u * 4);
    std::set<PxCameraList*> firstLists;
    for (PxSprite* sprite : first) firstLists.insert(sprite->get_cameras().get());
    // Holding the list and adding a second camera makes it recognisable: if it were reused or
    // cleared for a later hit, its two entries would not survive until the end of the test.
    const rt::Ref<PxCameraList> held = first[0]->get_cameras();
    auto extra = rt::make<PxCamera>();
    held->push(extra);

    for (int i = 0; i < 40 && membersOf(*s).size() > before.size(); ++i) PxTween::globalManager->update(0.25);
    ASSERT_EQ(membersOf(*s).size(), before.size());

    before = membersOf(*s);
    hitThree(100); // 100 ms off: a "bad"
    const std::vector<PxSprite*> second = newPopUps(*s, before);
    ASSERT_EQ(second.size(), 3u * 4);
    int ratings = 0, reusedLists = 0;
    for (PxSprite* sprite : second) {
        const std::string name = textureName(sprite);
        EXPECT_NE(name, "sick");
        ratings += name == "bad" ? 1 : 0;
        const rt::Ref<PxCameraList> cameras = sprite->get_cameras();
        ASSERT_TRUE(cameras);
        // The held list must not be handed to a new sprite, as that sprite would then be drawn by
        // the extra camera too.
        EXPECT_NE(cameras, held);
        ASSERT_EQ(cameras->length(), 1);
        EXPECT_EQ(cameras->at(0), s->camHUD.get());
        reusedLists += firstLists.count(cameras.get()) ? 1 : 0;
    }
    EXPECT_EQ(ratings, 3);
    EXPECT_GT(reusedLists, 0) << "finished pop-ups' camera lists are used again";
    ASSERT_EQ(held->length(), 2);
    EXPECT_EQ(held->at(0), s->camHUD.get());
    EXPECT_EQ(held->at(1), extra.get());
}

// However many hits are on screen, their pictures come from one texture
// (the HUD draws them together), each frame the very picture it stands for:
// same size, same pixels, placed where the picture alone would be.
TEST_F(PlayInput, PopUpsComeFromOneTextureAndLookAsTheirOwnPictures) {
    const std::set<PxBasic*> before = membersOf(*s);
    Conductor::songPosition = 0;
    // Three different digits, so that several frames of the atlas are compared and not one picture
    // repeatedly.
    s->combo = 123;
    for (int hit = 0; hit < 3; ++hit) {
        rt::Ref<Note> n = note(0, hit % 4);
        s->popUpScore(n.get());
    }
    const std::vector<PxSprite*> popUps = newPopUps(*s, before);
    ASSERT_EQ(popUps.size(), 3u * 4);
    for (PxSprite* sprite : popUps) {
        const std::string name = textureName(sprite);
        SCOPED_TRACE(name);
        EXPECT_EQ(sprite->graphic, popUps[0]->graphic) << "one texture for every pop-up";
        // Loads the same picture by itself as the reference, found by the frame's name. The check
        // that the two graphics differ keeps the test from comparing the picture with itself.
        Paths::GraphicRef single = Paths::image(name);
        ASSERT_TRUE(single);
        ASSERT_NE(sprite->graphic, single);
        auto alone = rt::make<PxSprite>();
        alone->loadGraphic(rt::Dynamic(single.get()));
        EXPECT_EQ(sprite->frameWidth, alone->frameWidth);
        EXPECT_EQ(sprite->frameHeight, alone->frameHeight);
        // Digits are shown at half size and judgements at 0.7, with the width cut to a whole
        // number: 101 pixels at 0.7 give 70. updateHitbox has to follow, since width and offset
        // are compared after scaling.
        alone->setGraphicSize(static_cast<int32_t>(alone->width * (name.starts_with("num") ? 0.5 : 0.7)));
        alone->updateHitbox();
        EXPECT_DOUBLE_EQ(sprite->width, alone->width);
        EXPECT_DOUBLE_EQ(sprite->offset->x(), alone->offset->x());
        const PxRect& region = *sprite->_frame->frame;
        const platform::BitmapData& atlas = *sprite->graphic->bitmap;
        const platform::BitmapData& own = *single->bitmap;
        ASSERT_EQ(region.width, own.width());
        ASSERT_EQ(region.height, own.height());
        // Counting the differing pixels gives one result for each picture instead of a failure for
        // each pixel.
        int differing = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                differing += atlas.getPixel32(int(region.x) + x, int(region.y) + y) != own.getPixel32(x, y);
        EXPECT_EQ(differing, 0);
        // The picture's own edge is clear, so smoothing at the frame's edge
        // blends in nothing from its neighbours in the atlas.
        for (int x = 0; x < own.width(); ++x)
            EXPECT_EQ(own.getPixel32(x, 0) >> 24, 0u) << "top edge at " << x;
    }
}

// A mod's own picture of a pop-up is shown as before: on its own texture.
TEST_F(PlayInput, AModsOwnPopUpPictureWinsOverTheAtlas) {
    std::filesystem::create_directories("mods/images");
    // An opaque red picture of 30 by 20; its width is how the judgement is recognised among the
    // new sprites further down.
    std::vector<uint32_t> pixels(30 * 20, 0xFFFF0000);
    const std::vector<uint8_t> bytes = platform::png::encode(30, 20, pixels.data());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before popUpScore looks for it.
    std::ofstream("mods/images/sick.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                    std::streamsize(bytes.size()));
    const std::set<PxBasic*> before = membersOf(*s);
    Conductor::songPosition = 0;
    rt::Ref<Note> n = note(0, 0);
    s->popUpScore(n.get());
    // Removed before the first check that can end the test, so the picture cannot stay behind and
    // change the pop-ups of other tests.
    std::filesystem::remove("mods/images/sick.png");
    PxSprite* judgement = nullptr;
    PxSprite* digit = nullptr;
    for (PxSprite* sprite : newPopUps(*s, before)) {
        if (sprite->frameWidth == 30) judgement = sprite;
        else digit = sprite;
    }
    ASSERT_TRUE(judgement) << "the mod's picture shows";
    EXPECT_EQ(judgement->frameHeight, 20);
    ASSERT_TRUE(digit);
    EXPECT_NE(judgement->graphic, digit->graphic);
    EXPECT_EQ(digit->graphic->key.find("popUps") != std::string::npos, true) << "the rest still from the atlas";
}

// --- hits and misses --------------------------------------------------------------------------

TEST_F(PlayInput, AHitRaisesComboAndHealthOnceAndTheComboStopsAt9999) {
    s->combo = 9999;
    rt::Ref<Note> n = note(0, 0);
    s->goodNoteHit(n.get());
    EXPECT_EQ(s->combo, 9999);
    EXPECT_DOUBLE_EQ(s->health, 1 + n->hitValues().hitHealth);
    EXPECT_FALSE(inNotes(n));
    EXPECT_EQ(host->count("goodNoteHit"), 1);
    // The same note a second time: it is already marked as hit, so combo, health and the hook
    // count must not move again.
    s->goodNoteHit(n.get());
    EXPECT_EQ(s->combo, 9999);
    EXPECT_DOUBLE_EQ(s->health, 1 + n->hitValues().hitHealth);
    EXPECT_EQ(host->count("goodNoteHit"), 1);
}

TEST_F(PlayInput, AHurtNoteHitCountsAsAMissAndBotPlaySkipsItSilently) {
    // Adds a "hurt" animation from existing frames, so the pose that the note triggers can be seen
    // by its name.
    s->boyfriend->quickAnimAdd("hurt", "bf hey");
    s->boyfriend->addOffset("hurt");
    s->healthLoss = 2;
    s->combo = 12;
    rt::Ref<Note> hurt = note(0, 1);
    hurt->set_noteType(std::string("Hurt Note"));
    s->goodNoteHit(hurt.get());
    // From 1 the health falls by 0.3 * 2 to 0.4, so the loss is scaled by healthLoss just as for a
    // press miss.
    EXPECT_DOUBLE_EQ(s->health, 1 - 0.3 * 2);
    EXPECT_EQ(s->combo, 0);
    EXPECT_EQ(s->songMisses, 1);
    EXPECT_EQ(playing(s->boyfriend.get()), "hurt");
    EXPECT_TRUE(s->boyfriend->specialAnim);
    EXPECT_FALSE(inNotes(hurt));

    // The hit sound, off in SetUp, is turned on so that an unwanted one would show up in the
    // number of sounds counted below.
    ClientPrefs::hitsoundVolume = 1;
    s->cpuControlled = true;
    const int sounds = PxG::sound->list->length;
    rt::Ref<Note> skipped = note(0, 2);
    skipped->set_noteType(std::string("Hurt Note"));
    s->goodNoteHit(skipped.get());
    // Bot play leaves the note untouched: it is not marked as hit, stays in the group and adds no
    // miss to the one from before.
    EXPECT_FALSE(skipped->wasGoodHit);
    EXPECT_TRUE(inNotes(skipped));
    EXPECT_EQ(s->songMisses, 1);
    EXPECT_EQ(PxG::sound->list->length, sounds) << "no hit sound";
}

TEST_F(PlayInput, AChordPosesOnceInItsFirstDirectionWithAfterImagesForTheRest) {
    const int row = 96;
    rt::Ref<Note> up = note(0, 2), left = note(0, 0), right = note(0, 3);
    auto rows = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    auto list = rt::make<rt::Array>();
    // The order in this list, and not the order of the hits, decides the pose: the first entry
    // gives the singer's direction and the later ones the after-images.
    for (const rt::Ref<Note>& n : {up, left, right}) {
        n->row = row;
        list->push(rt::Dynamic(n));
    }
    rows->set(rt::Dynamic(row), rt::Dynamic(list));
    s->noteRows->items[0] = rt::Dynamic(rows);

    // Left is entry 1 of the row, so it uses after-image 0, while the singer takes the direction
    // of entry 0, which is up.
    s->goodNoteHit(left.get()); // second of the row, hit first
    EXPECT_EQ(playing(s->boyfriend.get()), "singUP");
    EXPECT_EQ(playing(s->boyfriend->doubleGhosts[0].get()), "singLEFT");
    // Overwrites the pose to see whether the next hit sets it again. The row is already remembered
    // in mostRecentRow, so hitting the up note leaves "idle" alone.
    s->boyfriend->playAnim("idle", true);
    s->goodNoteHit(up.get());
    EXPECT_EQ(playing(s->boyfriend.get()), "idle") << "the row's pose is set once";
    s->goodNoteHit(right.get());
    EXPECT_EQ(playing(s->boyfriend->doubleGhosts[1].get()), "singRIGHT");
    EXPECT_EQ(s->boyfriend->mostRecentRow, row);
}

TEST_F(PlayInput, ARowOfStackedNotesBeyondTheAfterImagesAsksForNone) {
    const int row = 48;
    auto rows = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    auto list = rt::make<rt::Array>();
    std::vector<rt::Ref<Note>> stacked;
    for (int i = 0; i < 7; ++i) {
        // The lanes run 0, 1, 2, 3, 0, 1, 2. Entry 4 is in lane 0 and uses after-image 3, hence
        // "singLEFT" below; entries 5 and 6 are in other lanes and would show another direction if
        // they overwrote it.
        stacked.push_back(note(0, i % 4));
        stacked.back()->row = row;
        list->push(rt::Dynamic(stacked.back()));
    }
    rows->set(rt::Dynamic(row), rt::Dynamic(list));
    s->noteRows->items[0] = rt::Dynamic(rows);
    for (const rt::Ref<Note>& n : stacked) s->goodNoteHit(n.get());
    EXPECT_EQ(s->combo, 7);
    // The fifth note's after-image is the last; the sixth and seventh ask
    // for none and leave it be.
    EXPECT_EQ(playing(s->boyfriend->doubleGhosts[3].get()), "singLEFT");
}

TEST_F(PlayInput, AMissMutesTheVocalsUntilTheNextHitOfEitherSide) {
    s->vocals = rt::make<PxSound>();
    PlayState::SONG->needsVoices = true;
    s->noteMiss(note(0, 0).get());
    EXPECT_EQ(s->vocals->get_volume(), 0);
    // The opponent's hit also turns the vocals back on, though it does not touch the player's
    // counts.
    s->opponentNoteHit(note(0, 1, false).get());
    EXPECT_EQ(s->vocals->get_volume(), 1);
    s->noteMiss(note(0, 0).get());
    EXPECT_EQ(s->vocals->get_volume(), 0);
    s->goodNoteHit(note(0, 0).get());
    EXPECT_EQ(s->vocals->get_volume(), 1);
    EXPECT_EQ(s->songMisses, 2);
    // Two misses and the player's one hit make three; the opponent's note is not counted. The
    // score is 350 for the hit less 10 for each miss.
    EXPECT_EQ(s->totalPlayed, 3);
    EXPECT_EQ(s->songScore, 350 - 20);
    EXPECT_EQ(host->count("noteMiss"), 2);
    EXPECT_EQ(host->count("opponentNoteHit"), 1);
}

TEST_F(PlayInput, APressMissBreaksTheComboAndSaddensTheCompanionFromSix) {
    ASSERT_TRUE(s->gf);
    // The two values on either side of the limit: losing a combo of 5 leaves the companion as she
    // was, losing 6 makes her sad. Her pose is set before each press so that the second result
    // cannot come from the first.
    for (int combo : {5, 6}) {
        s->gf->playAnim("danceLeft", true);
        s->combo = combo;
        s->noteMissPress(2);
        EXPECT_EQ(playing(s->gf.get()) == "sad", combo == 6) << combo;
        EXPECT_EQ(s->combo, 0);
        EXPECT_EQ(playing(s->boyfriend.get()), "singUPmiss");
    }
    EXPECT_EQ(s->songMisses, 2);
    EXPECT_EQ(s->songScore, -20);
    // Here healthLoss is at its usual 1, so each of the two misses costs 0.05 and the health ends
    // at 0.9.
    EXPECT_DOUBLE_EQ(s->health, 1 - 2 * 0.05);
}

TEST_F(PlayInput, TwoStackedNotesPassingUnhitCountOneMiss) {
    // Only `b` counts as stacked on `a`: it is 0.4 ms away in the same lane. `apart` is exactly 1
    // ms away, which is already too far, and `other` is in another lane.
    rt::Ref<Note> a = note(500, 1), b = note(500.4, 1), apart = note(501, 1), other = note(500, 2);
    s->noteMiss(a.get());
    EXPECT_EQ(s->songMisses, 1);
    // noteMiss removes the stacked duplicate itself, so it cannot be missed a second time later.
    EXPECT_FALSE(inNotes(b));
    EXPECT_TRUE(inNotes(a)) << "the caller removes the missed note";
    EXPECT_TRUE(inNotes(apart));
    EXPECT_TRUE(inNotes(other));
    EXPECT_EQ(playing(s->boyfriend.get()), "singDOWNmiss");
}

TEST_F(PlayInput, OpponentAndBotPlayHitsLightTheirReceptorsForAWhile) {
    rt::Ref<Note> theirs = note(0, 2, false);
    s->opponentNoteHit(theirs.get());
    // Index 2 is the opponent's lane 2, because SetUp adds the opponent's receptors first.
    StrumNote* opponentUp = s->strumLineNotes->member(2);
    EXPECT_EQ(playing(opponentUp), "confirm");
    // The receptor stays lit for 0.15 s, as no key release will return it to rest. The same holds
    // for the player's receptors in bot play below.
    EXPECT_DOUBLE_EQ(opponentUp->resetAnim, 0.15);
    EXPECT_TRUE(theirs->hitByOpponent);
    EXPECT_EQ(playing(s->dad.get()), "singUP");

    s->cpuControlled = true;
    rt::Ref<Note> head = note(0, 1);
    rt::Ref<Note> piece = note(50, 1, true, true);
    // The piece was made without a previous note, so its link to the head is set by hand, as a
    // real sustain would have it.
    piece->prevNote = head;
    s->goodNoteHit(head.get());
    EXPECT_DOUBLE_EQ(receptor(1)->resetAnim, 0.15);
    s->goodNoteHit(piece.get());
    EXPECT_EQ(playing(receptor(1)), "confirm");
}

} // namespace

} // namespace playstateinputtest
