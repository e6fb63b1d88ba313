// The play screen's step and beat hooks (the two tracks kept on the song
// clock, tempo changes, bumps, idle dances, the stages' beats) and the
// camera target that follows the singer of each section.
#include "SongScreen.h"

#include "platform/audio/LoopbackAudio.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxSort.h"
#include "pixie/util/PxTimer.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/HealthIcon.h"
#include "source/Note.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using playtest::SongScreenTest;

// An empty string comes back for a missing character, for one without a controller and for one
// with no current animation, so a comparison with an animation name fails as a normal test failure
// instead of crashing.
std::string animOf(const Character* c) {
    PxAnimation* anim = c && c->animation ? c->animation->get_curAnim() : nullptr;
    return anim ? anim->name : std::string();
}

// Handles beat `beat` as the base does on its first step.
void beat(PlayState& s, int32_t beat) {
    // Both counters are set before the hook runs, at four steps to a beat, so beat 4 stands at
    // step 16. Code that finds the section by step and code that counts beats then agree on the
    // position.
    s.curBeat = beat;
    s.curStep = beat * 4;
    s.beatHit();
}

// --- steps and the audio tracks -----------------------------------------------------------------

class ResyncTest : public SongScreenTest {
protected:
    void SetUp() override {
        // The skip macro returns from this function at once, so on a machine without the device
        // neither the base setup nor the play screen exists. That is why TearDown has to ask
        // whether the test was skipped.
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback audio device";
        SongScreenTest::SetUp();
        if (!PxG::sound) PxG::sound = rt::make<SoundFrontEnd>();
        play({{}});
        music = track();
        PxG::sound->music = music;
        s->vocals = track();
    }
    // After a skip there is nothing to take down. Otherwise both references to the music held here
    // are let go before the base tears down the rest, and the audio device is closed last, after
    // the code that plays through it.
    void TearDown() override {
        if (IsSkipped()) return;
        if (PxG::sound) PxG::sound->music = nullptr;
        music = nullptr;
        SongScreenTest::TearDown();
        platform::audio::close();
    }
    // Each call builds a separate sound, so the music and the vocals can be set to different
    // times. The sound is started here because the tests also check that both are still playing
    // after a realignment.
    static rt::Ref<PxSound> track() {
        auto t = rt::make<PxSound>();
        t->loadEmbedded(rt::Dynamic(audiotest::toneSound(10000)));
        t->play();
        return t;
    }
    rt::Ref<PxSound> music;
};

// Every row uses step 40 again. A realignment is still expected from the second row on, so the
// clock check must run even for a step that was already handled, ahead of the guard that keeps
// repeated steps from the scripts.
TEST_F(ResyncTest, TracksMoreThan20MsOffTheClockAreRealignedToTheMusic) {
    struct Case {
        // The three times are in milliseconds. Row two is 1025 - 1000 = 25 off and is corrected,
        // while row one is 15 off and stays. In the last row the music matches the clock exactly,
        // so the 25 the vocals lag must be enough by itself.
        double musicAt, vocalsAt, clock;
        bool realigned;
    } cases[] = {
        {1000, 1000, 1015, false}, // both 15 ms behind: left alone
        {1000, 1000, 1025, true},  // both 25 ms behind
        {1025, 1000, 1000, true},  // the music alone ran ahead
        {1000, 975, 1000, true},   // the vocals alone lag
    };
    for (const Case& c : cases) {
        music->set_time(c.musicAt);
        s->vocals->set_time(c.vocalsAt);
        Conductor::songPosition = c.clock;
        s->curStep = 40;
        s->stepHit();
        // The music is the reference: the clock and the vocals both move to it. They are compared
        // with the time the music reports now, not with the number in the row.
        if (c.realigned) {
            EXPECT_EQ(Conductor::songPosition, music->get_time()) << c.clock;
            EXPECT_EQ(s->vocals->get_time(), music->get_time()) << c.vocalsAt;
        } else {
            EXPECT_EQ(Conductor::songPosition, c.clock);
            EXPECT_EQ(s->vocals->get_time(), c.vocalsAt);
        }
        // A realignment may not leave either track paused, and a row that needs none must not stop
        // them either.
        EXPECT_TRUE(music->get_playing() && s->vocals->get_playing());
    }
}

// The existence of a finish timer is what marks the song as over. The music is 200 ms and the
// vocals 300 ms behind the clock, far more than the 20 ms that would otherwise realign them, yet
// all positions stay.
TEST_F(ResyncTest, NothingIsRealignedOnceTheSongEnds) {
    s->finishTimer = rt::make<PxTimer>();
    music->set_time(1000);
    s->vocals->set_time(900);
    Conductor::songPosition = 1200;
    s->curStep = 40;
    s->stepHit();
    EXPECT_EQ(Conductor::songPosition, 1200);
    EXPECT_EQ(s->vocals->get_time(), 900);
}

// The guard compares a step with the one handled just before it, not with the highest so far. Of
// 5, 5, 6, 5 only the second is dropped. Beats behave differently: an earlier beat is ignored.
TEST_F(SongScreenTest, EachNewStepIsToldToTheScriptsOnce) {
    play({{}});
    for (int32_t step : {5, 5, 6, 5}) {
        s->curStep = step;
        s->stepHit();
    }
    EXPECT_EQ(host->count("onStepHit"), 3); // 5, 6, and 5 again after the clock went back
    EXPECT_EQ(host->globals["curStep"].asInt(), 5);
}

// --- beats ---------------------------------------------------------------------------------------

TEST_F(SongScreenTest, ABeatIsHandledOnceEvenWhenTheClockGoesBack) {
    // Beat 3 is handled once. Its repeat and the step back to 2 are both refused, and neither
    // changes the last handled beat or the value scripts see. Only beat 4, above the last one,
    // gets through.
    play({{}});
    beat(*s, 3);
    beat(*s, 3);
    beat(*s, 2);
    EXPECT_EQ(host->count("onBeatHit"), 1);
    EXPECT_EQ(s->lastBeatHit, 3);
    EXPECT_EQ(host->globals["curBeat"].asInt(), 3);
    beat(*s, 4);
    EXPECT_EQ(host->count("onBeatHit"), 2);
}

// The group's own sort serves as the reference, so no expected orders are written out by hand. The
// results are compared object by object, which also shows whether notes with equal y kept their
// order.
TEST_F(SongScreenTest, ABeatPutsTheLiveNotesInTheOrderTheGroupsOwnSortGives) {
    play({{}});
    s->generatedMusic = true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ties (kept in their order), a y that compares equal to everything, a
    // hole (read as y 0), and a list both longer and shorter than the last.
    // Then lists already in order one way and reversed the other (the hole
    // in its place among them), ones whose neighbours are all in order but
    // for a NaN, past which the sort's merge still moves the last note, and
    // long runs in order with a few notes after them that belong inside
    // them, among ties.
    const std::vector<std::vector<double>> rows = {
        {30, 10, 20, 10, 0, -5, 20, 40, 10, 35, 5, 15, 25, 10, 45, 0, -10, 50},
        {3, nan, 1, 2, nan, 1, 0},
        {7, 7, 7},
        {50, 99, 0, 0, -10, -10, -20},
        {-20, 99, 0, 5, 5, 30},
        {50, 99, -1, -2, -3, -4, -5, -6, -7, -8, -9, nan, 100},
        {-50, 99, 1, 2, 3, 4, 5, 6, 7, 8, 9, nan, -100},
        {90, 99, 0, -10, -20, -30, -40, -50, -60, -70, -80, -90, -100, -110, 40, -50, 0, -120, -50},
        {-90, 99, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, -40, 50, 0, 120, 50},
    };
    // The scroll direction is a global setting, so it is put back at the end for the tests that
    // follow.
    const bool downScroll = ClientPrefs::downScroll;
    // The beat number keeps rising through both loops, 18 beats for nine lists in two directions.
    // Starting again at 1 for the second direction would leave the lists unsorted, because a beat
    // not above the last one is ignored.
    int32_t at = 1;
    for (bool down : {false, true}) {
        ClientPrefs::downScroll = down;
        for (const std::vector<double>& ys : rows) {
            s->notes->clear();
            for (size_t i = 0; i < ys.size(); ++i) {
                auto note = rt::make<Note>(1000.0 * double(i), int32_t(i % 4), nullptr);
                note->y = ys[i];
                s->notes->add(note);
            }
            // Removing the second note leaves an empty slot in the list instead of closing the
            // gap. The second number of each row therefore never takes part in the comparison,
            // which is why many rows simply carry 99 there.
            s->notes->remove(static_cast<Note*>(s->notes->members->items[1].get()));
            auto expected = rt::make<PxTypedGroup<Note>>();
            // The starting order, hole included, is taken before the beat sorts the live group.
            // Ties keep their starting order, so a list captured later could not serve as a fair
            // reference.
            expected->members->items = s->notes->members->items;
            // Down scroll sorts by rising y and up scroll by falling y. The row -20, hole, 0, 5,
            // 5, 30 is thus already in order for the first and fully reversed for the second.
            expected->sort(&PxSort::byY<Note>, down ? PxSort::ASCENDING : PxSort::DESCENDING);
            beat(*s, at++);
            EXPECT_EQ(s->notes->members->items, expected->members->items)
                << "down scroll " << down << ", " << ys.size() << " notes";
        }
    }
    ClientPrefs::downScroll = downScroll;
}

// A section here spans 16 steps. Beat 3 is step 12, and 12 / 16 = 0 is the first section. Beat 4
// is step 16, the first step of the second, so the new tempo applies from there and one beat lasts
// 60000 / 180, about 333 ms.
TEST_F(SongScreenTest, ATempoChangeTakesEffectOnTheFirstBeatInsideItsSection) {
    play({{.mustHit = true}, {.changeBPMTo = 180}});
    beat(*s, 3); // step 12, still the first section
    EXPECT_EQ(Conductor::bpm, 120);
    EXPECT_TRUE(host->globals["mustHitSection"].asBool());
    beat(*s, 4); // step 16
    EXPECT_EQ(Conductor::bpm, 180);
    EXPECT_EQ(host->globals["curBpm"].asFloat(), 180);
    EXPECT_DOUBLE_EQ(host->globals["crochet"].asFloat(), 60000.0 / 180);
    EXPECT_FALSE(host->globals["mustHitSection"].asBool());
    // Past the last section nothing of the chart is read.
    host->globals.clear();
    // Beat 12 is step 48, and 48 / 16 = 3 lies past the two sections. The globals were emptied
    // first, so a value left by an earlier beat cannot be taken for a new one. The beat itself is
    // still told to the scripts.
    beat(*s, 12);
    EXPECT_FALSE(host->globals.count("mustHitSection"));
    EXPECT_EQ(host->count("onBeatHit"), 3);
}

TEST_F(SongScreenTest, TheCameraBumpsOnEveryFourthBeatOnlyWhileZoomingAndBelowTheLimit) {
    play({{}});
    // Each row without a bump fails exactly one condition: zooming off, zoom already at 1.35, a
    // beat not divisible by four, or the setting off. The beats rise from row to row because an
    // earlier beat would be ignored and would pass for a missing bump.
    struct Case {
        bool camZooming, setting;
        double zoom;
        int32_t beat;
        bool bumped;
    } cases[] = {
        {true, true, 1.05, 4, true},  {false, true, 1.05, 8, false}, {true, true, 1.35, 12, false},
        {true, true, 1.05, 13, false}, {true, false, 1.05, 16, false},
    };
    for (const Case& c : cases) {
        s->camZooming = c.camZooming;
        ClientPrefs::camZooms = c.setting;
        s->camGame->set_zoom(c.zoom);
        s->camHUD->set_zoom(1);
        beat(*s, c.beat);
        // A bump adds 0.015 to the game camera, 1.05 to 1.065, and 0.03 to the HUD camera. Both
        // zooms are set again for each row, so bumps do not add up.
        EXPECT_DOUBLE_EQ(s->camGame->zoom, c.bumped ? c.zoom + 0.015 : c.zoom) << c.beat;
        EXPECT_DOUBLE_EQ(s->camHUD->zoom, c.bumped ? 1.03 : 1) << c.beat;
    }
    EXPECT_DOUBLE_EQ(s->iconP1->scale.x(), 1.2);
    EXPECT_DOUBLE_EQ(s->iconP2->scale.y(), 1.2);
}

// The two values are multiplied, 2 * 1 = 2, so she dances on beats 2, 4 and 6. Her danced flag
// flips with each dance, so a change across one beat shows that she danced on it.
TEST_F(SongScreenTest, TheCompanionDancesEveryGfSpeedTimesItsOwnBeats) {
    play({{}});
    ASSERT_TRUE(s->gf);
    s->gfSpeed = 2;
    s->gf->danceEveryNumBeats = 1;
    std::vector<int32_t> danced;
    for (int32_t b = 1; b <= 6; ++b) {
        const bool before = s->gf->danced;
        beat(*s, b);
        if (s->gf->danced != before) danced.push_back(b);
    }
    EXPECT_EQ(danced, (std::vector<int32_t>{2, 4, 6}));
}

// A remainder by zero is undefined in C++, so a divisor of 0 must be replaced before it is used.
// With gfSpeed 0 the product is 0 whatever her own number is. Beat 7 must make her dance, which
// fits a divisor of 1.
TEST_F(SongScreenTest, ADanceDivisorBelowOneDancesOnEveryBeat) {
    play({{}});
    s->gfSpeed = 0;
    s->boyfriend->danceEveryNumBeats = -3;
    s->dad->danceEveryNumBeats = 0;
    const bool before = s->gf->danced;
    beat(*s, 7);
    EXPECT_NE(s->gf->danced, before);
    EXPECT_EQ(host->count("onBeatHit"), 1);
}

// With both divisors at 1 each beat is a dance beat, so a pose that survives was held by the
// character's state and not by the count.
TEST_F(SongScreenTest, ASingingOrStunnedCharacterIsNotCutOffByItsDance) {
    play({{}});
    s->boyfriend->danceEveryNumBeats = 1;
    s->dad->danceEveryNumBeats = 1;
    s->boyfriend->playAnim("singLEFT", true);
    s->dad->stunned = true;
    s->dad->playAnim("singUP", true);
    beat(*s, 1);
    EXPECT_EQ(animOf(s->boyfriend.get()), "singLEFT");
    EXPECT_EQ(animOf(s->dad.get()), "singUP");
    // This pose is no singing animation, and with the special flag cleared nothing holds it, so
    // the next beat replaces it with the idle dance.
    s->boyfriend->playAnim("hey", true);
    s->boyfriend->specialAnim = false;
    beat(*s, 2);
    EXPECT_EQ(animOf(s->boyfriend.get()), "idle");
}

// The state of the random generator is compared, not the visible effect. If a failing test were
// placed before the draw, the draw would be skipped and later random results would shift for the
// same seed.
TEST_F(SongScreenTest, StageChanceDrawsAreMadeEvenWhenTheOtherTestsFail) {
    play({{}});
    // On "spooky" the lightning draw comes every beat, whatever the beat.
    PlayState::curStage = "spooky";
    // The last strike lies far ahead of beat 1, so the test on the beat fails and no lightning can
    // follow. Only the draw is left to observe.
    s->lightningStrikeBeat = 1000;
    PxG::random->set_initialSeed(42);
    beat(*s, 1);
    auto expected = rt::make<PxRandom>(42);
    expected->float_(0, 100);
    EXPECT_EQ(PxG::random->get_currentSeed(), expected->get_currentSeed());
    // On "philly" the train draw comes on beat 4 of 8 even while a train runs.
    PlayState::curStage = "philly";
    s->trainMoving = true;
    PxG::random->set_initialSeed(42);
    // 12 % 8 = 4 is the train's beat. The seed was set to 42 again, so the same state after a
    // single draw is expected as for the lightning.
    beat(*s, 12);
    EXPECT_EQ(PxG::random->get_currentSeed(), expected->get_currentSeed());
    EXPECT_EQ(s->trainCooldown, 0); // only counts while no train runs
}

TEST_F(SongScreenTest, TheCityWindowDrawCopesWithSmallGroups) {
    play({{}});
    PlayState::curStage = "philly";
    s->phillyCityLights = rt::make<PxTypedGroup<BGSprite>>();
    beat(*s, 4); // an empty group lights nothing
    auto only = rt::make<BGSprite>();
    only->set_visible(false);
    s->phillyCityLights->add(only.get());
    // The only light is already the current one. Leaving out the current light would leave nothing
    // to pick from, so in a group of one the same index is allowed again and the sprite is simply
    // shown.
    s->curLight = 0;
    beat(*s, 8);
    EXPECT_EQ(s->curLight, 0);
    EXPECT_TRUE(only->visible);
    // With three lights the pick must differ from the current one on each fourth beat. Eight
    // beats, 12 to 40, give a wrong repeat several chances to show.
    for (int i = 0; i < 2; ++i) s->phillyCityLights->add(rt::make<BGSprite>().get());
    for (int32_t b = 12; b <= 40; b += 4) {
        const int32_t lit = s->curLight;
        beat(*s, b);
        EXPECT_NE(s->curLight, lit);
        EXPECT_TRUE(s->curLight >= 0 && s->curLight < 3);
    }
}

// --- the camera target ------------------------------------------------------------------------

TEST_F(SongScreenTest, TheTargetIsTheSingersMidpointShiftedByItsAndTheStagesCameraPositions) {
    play({{}});
    // For the opponent every part is added: x moves by 150 + 10 + 5 = 165 and y by -100 + 20 + 7 =
    // -73 from the midpoint.
    s->dad->cameraPosition = {10, 20};
    s->opponentCameraOffset = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(5), rt::Dynamic(7)});
    s->moveCamera(true);
    rt::Ref<PxPoint> m = s->dad->getMidpoint();
    EXPECT_DOUBLE_EQ(s->camFollow->x(), m->x() + 150 + 10 + 5);
    EXPECT_DOUBLE_EQ(s->camFollow->y(), m->y() - 100 + 20 + 7);
    EXPECT_EQ(s->focusedCharacter.get(), s->dad.get());

    // The player's own x is subtracted while the stage's offset is still added, so x moves by -100
    // - 10 + 5 = -105. The y is handled as for the opponent, and the short offset array adds
    // nothing to it.
    s->boyfriend->cameraPosition = {10, 20};
    s->boyfriendCameraOffset = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(5)}); // no y: 0
    s->moveCamera(false);
    m = s->boyfriend->getMidpoint();
    EXPECT_DOUBLE_EQ(s->camFollow->x(), m->x() - 100 - 10 + 5);
    EXPECT_DOUBLE_EQ(s->camFollow->y(), m->y() - 100 + 20);
    EXPECT_EQ(s->focusedCharacter.get(), s->boyfriend.get());
}

TEST_F(SongScreenTest, SectionsAimAtTheirSingerAndTellTheScripts) {
    play({{.mustHit = true}, {}, {.mustHit = true, .gfSection = true}, {.gfSection = true}});
    // The target is put on a position that is easy to recognise, so that a section past the end
    // can be seen to leave it alone.
    s->camFollow->set(-1, -1);
    s->moveCameraSection(9); // past the end
    EXPECT_EQ(s->camFollow->x(), -1);
    EXPECT_TRUE(callsOf("onMoveCamera").empty());

    s->moveCameraSection(0);
    s->moveCameraSection(1);
    EXPECT_EQ(s->focusedCharacter.get(), s->dad.get());
    // This section has both flags set, and the companion's wins over mustHit. Her target is her
    // midpoint plus her own camera position, without the fixed shift of 150 or 100 that the two
    // singers get.
    s->moveCameraSection(2);
    rt::Ref<PxPoint> m = s->gf->getMidpoint();
    EXPECT_DOUBLE_EQ(s->camFollow->x(), m->x() + s->gf->cameraPosition[0]);
    EXPECT_EQ(s->focusedCharacter.get(), s->dad.get()); // the companion is never focused
    // Without a companion its sections go by mustHitSection.
    s->gf = nullptr;
    // Section 2 has mustHit and falls to the player, section 3 has not and falls to the opponent.
    // These are the last two calls in the list below.
    s->moveCameraSection(2);
    s->moveCameraSection(3);
    EXPECT_EQ(callsOf("onMoveCamera"),
              (std::vector<std::string>{"[boyfriend]", "[dad]", "[gf]", "[boyfriend]",
                                        "[dad]"}));
}

TEST_F(SongScreenTest, TheDirectionalCameraKeepsTheTargetWhileTheSameSingerGoesOn) {
    play({{.mustHit = true}});
    s->useDirectionalCamera = true;
    s->moveCameraSection(0);
    // The marker 1, 2 stays only if the second call leaves the target alone. The scripts are told
    // about both calls all the same, hence the count of 2.
    s->camFollow->set(1, 2);
    s->moveCameraSection(0);
    EXPECT_EQ(s->camFollow->x(), 1);
    EXPECT_EQ(host->count("onMoveCamera"), 2);
    // A new player is another object: the next section aims again.
    s->triggerEventNote("Change Character", "0", "dad");
    s->moveCameraSection(0);
    EXPECT_NE(s->camFollow->x(), 1);
    EXPECT_EQ(s->focusedCharacter.get(), s->boyfriend.get());
}

// Neither beat is a multiple of four, so aiming does not depend on the bump. While the position is
// pinned, the beat skips the scripts' call too, not just the movement.
TEST_F(SongScreenTest, TheBeatAimsTheCameraUnlessAnEventPinnedIt) {
    play({{.mustHit = true}});
    s->generatedMusic = true;
    s->isCameraOnForcedPos = true;
    beat(*s, 1);
    EXPECT_EQ(host->count("onMoveCamera"), 0);
    s->isCameraOnForcedPos = false;
    beat(*s, 2);
    EXPECT_EQ(callsOf("onMoveCamera"), std::vector<std::string>{"[boyfriend]"});
}

TEST_F(SongScreenTest, InTheTutorialARunningZoomTweenBlocksTheNext) {
    play({{}}, "Tutorial");
    s->camGame->set_zoom(1.05);
    s->moveCamera(true);
    rt::Ref<PxTween> zoomIn = s->cameraTwn;
    ASSERT_TRUE(zoomIn);
    // The zoom for the other singer is dropped, not queued: the running tween remains the same
    // object.
    s->moveCamera(false);
    EXPECT_EQ(s->cameraTwn.get(), zoomIn.get());
    // 42 frames of 17 ms make 714 ms, more than the 500 ms of the tween. When it ends its
    // reference is cleared, and that is what lets the next call start a new one.
    for (int t = 0; t < 700; t += 17) world.frame(17); // one beat at 120 is 500 ms
    EXPECT_FALSE(s->cameraTwn);
    EXPECT_NEAR(s->camGame->zoom, 1.3, 1e-9);
    s->moveCamera(false);
    EXPECT_TRUE(s->cameraTwn);
}

} // namespace
