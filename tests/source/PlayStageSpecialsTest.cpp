// The older stages' moments on a play screen whose props the test assigns:
// the henchmen and their count in the save, the train, the car and the
// lightning; and that each does what it can when its props are missing.
#include "PlayFixture.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/system/PxSound.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "pixie/util/PxTimer.h"
#include "pixie/text/PxText.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace playstagespecialstest {

namespace {

using playtest::PlayTest;

// Calls the stage methods directly on one play screen and checks what they do to props, counters,
// timers and tweens. The fixture builds a fresh screen for each test; a test then fills in the
// prop fields it needs and leaves the others empty, which is how missing props are covered. Frames
// are run only where a timer or tween has to finish. The kill count lives in a static and in the
// save file, so it is checked in both. The first helper gives the current animation's name, or an
// empty string when the character, its controller or the animation is missing.
std::string playing(const Character* c) {
    PxAnimation* anim = c && c->animation ? c->animation->get_curAnim() : nullptr;
    return anim ? anim->name : "";
}

// Makes a sprite with no image, at a known place and hidden unless asked otherwise, so that a move
// or a change of visibility by the tested method shows.
rt::Ref<BGSprite> prop(double x = 0, bool visible = false) {
    auto p = rt::make<BGSprite>();
    p->set_x(x);
    p->set_visible(visible);
    return p;
}

class PlayStageSpecials : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The chart has to be in place before the screen is made, because the screen is built from
        // it.
        PlayState::SONG = playtest::PlayWorld::chart("Specials");
        s = world.play();
    }
    void TearDown() override {
        // The test's hold on the screen is dropped before the base class takes the world down. The
        // achievement map and the kill count are statics and would otherwise carry over into the
        // next test.
        s = nullptr;
        Achievements::achievementsMap = rt::make<rt::Map>();
        Achievements::henchmenDeath = 0;
        PlayTest::TearDown();
    }

    // Runs whole frames of 17 ms until the time is reached, so it rounds up: 1.9 s becomes 112
    // frames, or 1904 ms.
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.017) world.frame(17);
    }

    // The pole and the light start hidden and the corpses shown, the opposite of what a kill
    // leaves, so each change can be seen.
    void limoProps() {
        s->limoMetalPole = prop(0);
        s->limoLight = prop(0);
        s->limoCorpse = prop(0, true);
        s->limoCorpseTwo = prop(0, true);
    }

    // The henchmen count as the save file holds it (none: never flushed).
    static std::optional<int32_t> savedKills() {
        // Without this the bind could be answered from the cached object, and the test would not
        // prove that the count reached the file.
        PxSharedObject::resetCache();
        auto reread = rt::make<PxSave>();
        if (!reread->bind("specials") || !reread->data->has("henchmenDeath")) return std::nullopt;
        return reread->data->get("henchmenDeath").asInt();
    }

    rt::Ref<PlayState> s;
};

// --- the henchmen --------------------------------------------------------------------------------

TEST_F(PlayStageSpecials, KillingTheHenchmenShowsThePoleAndCountsTheKillInTheSave) {
    struct Case {
        const char* what;
        bool lowQuality, violence;
        const char* stage;
        bool kills;
    } cases[] = {
        {"limo", false, true, "limo", true},
        {"low quality", true, true, "limo", false},
        {"violence off", false, false, "limo", false},
        {"another stage", false, true, "philly", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so the 42 saved by the first case cannot be read back by
        // those that must save nothing. The cache is reset for the same reason.
        UserDataFolder folder("tamblo_henchmen_");
        PxSharedObject::resetCache();
        ASSERT_TRUE(PxG::save->bind("specials"));
        ClientPrefs::lowQuality = c.lowQuality;
        ClientPrefs::violence = c.violence;
        PlayState::curStage = c.stage;
        // The state has to be 0 for a kill to start. The first case leaves it at 1, which would
        // block the rest for the wrong reason.
        s->limoKillingState = 0;
        Achievements::henchmenDeath = 41;
        limoProps();

        s->killHenchmen();
        EXPECT_EQ(s->limoKillingState, c.kills ? 1 : 0);
        // A kill places the pole at -400, ready to sweep in. Without a kill it stays at the 0 it
        // was made with.
        EXPECT_EQ(s->limoMetalPole->x, c.kills ? -400 : 0);
        EXPECT_EQ(s->limoMetalPole->visible, c.kills);
        EXPECT_EQ(s->limoLight->visible, c.kills);
        EXPECT_EQ(s->limoCorpse->visible, !c.kills);
        EXPECT_EQ(s->limoCorpseTwo->visible, !c.kills);
        EXPECT_EQ(Achievements::henchmenDeath, c.kills ? 42 : 41);
        EXPECT_EQ(savedKills(), c.kills ? std::optional<int32_t>(42) : std::nullopt);
        // 42 kills are short of the hundred that bring up the toast.
        EXPECT_FALSE(s->achievementObj);
        // The save is let go while its folder still exists, since `folder` goes out of scope at
        // the end of this pass.
        PxG::save->destroy();
    }
}

TEST_F(PlayStageSpecials, ThePoleStartsOnlyOnceAndWithoutPropsTheKillStillCounts) {
    PlayState::curStage = "limo";
    // All four limo props are empty here, so this also shows that the state and the count do not
    // depend on them.
    s->killHenchmen();
    EXPECT_EQ(s->limoKillingState, 1);
    EXPECT_EQ(Achievements::henchmenDeath, 1);
    s->killHenchmen(); // the pole is still sweeping
    EXPECT_EQ(Achievements::henchmenDeath, 1);
}

TEST_F(PlayStageSpecials, TheHundredthKillShowsTheRoadkillToast) {
    UserDataFolder folder("tamblo_henchmen_");
    PxSharedObject::resetCache();
    ASSERT_TRUE(PxG::save->bind("specials"));
    PlayState::curStage = "limo";
    // One short of the goal, so that a single kill makes 100.
    Achievements::henchmenDeath = 99;
    s->killHenchmen();
    EXPECT_EQ(Achievements::henchmenDeath, 100);
    ASSERT_TRUE(s->achievementObj);
    // The toast's second member is read as its title. The check guards the cast that is used
    // without one on the next line.
    ASSERT_TRUE(dynamic_cast<PxText*>(s->achievementObj->member(1)));
    EXPECT_EQ(dynamic_cast<PxText*>(s->achievementObj->member(1))->text, "Roadkill Enthusiast");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("roadkill_enthusiast"));
    // The toast's own settings save carries the count.
    EXPECT_EQ(savedKills(), 100);
    PxG::save->destroy();
}

TEST_F(PlayStageSpecials, ResettingTheHenchmenHidesTheirPropsOnlyOnTheLimo) {
    for (const char* stage : {"limo", "philly"}) {
        SCOPED_TRACE(stage);
        PlayState::curStage = stage;
        limoProps();
        // Shown first, so that hiding it on the limo and leaving it alone elsewhere give different
        // results.
        s->limoMetalPole->set_visible(true);
        s->resetLimoKill();
        const bool limo = std::string(stage) == "limo";
        for (BGSprite* p : {s->limoMetalPole.get(), s->limoLight.get(), s->limoCorpse.get(), s->limoCorpseTwo.get()}) {
            EXPECT_EQ(p->x, limo ? -500 : 0);
            // Visibility is compared only on the limo; on the other stage the four props keep the
            // mixed states they were made with.
            if (limo) { EXPECT_FALSE(p->visible); }
        }
        EXPECT_EQ(s->limoMetalPole->visible, !limo);
    }
    s->limoMetalPole = nullptr;
    PlayState::curStage = "limo";
    s->resetLimoKill(); // a missing prop is passed over
    // The last pass made new props on the other stage and left them at 0, so -500 can only come
    // from this call, which went on past the missing pole.
    EXPECT_EQ(s->limoLight->x, -500);
}

// --- the train -----------------------------------------------------------------------------------

TEST_F(PlayStageSpecials, TheTrainSetsOffWithItsSound) {
    s->trainSound = rt::make<PxSound>();
    s->trainSound->loadEmbedded(rt::Dynamic(std::string("assets/sounds/carPass0.ogg")));
    s->trainStart();
    EXPECT_TRUE(s->trainMoving);
    EXPECT_TRUE(s->trainSound->get_playing());
    // The sound is really playing, so it is stopped before the test lets go of it.
    s->trainSound->stop();
}

TEST_F(PlayStageSpecials, TheTrainWrapsEightCarsThenResets) {
    // The pass with the companion has to come first, because the other one removes her from the
    // screen for good.
    for (bool companion : {true, false}) {
        SCOPED_TRACE(companion);
        if (companion) {
            // The train code asks for these two animations by name, so they are added under those
            // names from frames her sheet already has.
            s->gf->quickAnimAdd("hairBlow", "GF Cheer");
            s->gf->quickAnimAdd("hairFall", "gf sad");
        } else {
            s->gf = nullptr;
        }
        s->phillyTrain = prop(1480);
        s->trainSound = rt::make<PxSound>();
        // One millisecond short of the 4700 at which the train begins to move, so this update
        // changes nothing.
        s->trainSound->set_time(4699);
        s->trainMoving = true;

        s->updateTrainPos();
        EXPECT_FALSE(s->startedMoving);
        EXPECT_EQ(s->phillyTrain->x, 1480);

        s->trainSound->set_time(4700);
        s->updateTrainPos();
        EXPECT_TRUE(s->startedMoving);
        // The same update that starts the train also moves it by one step: 1480 - 400 = 1080.
        EXPECT_EQ(s->phillyTrain->x, 1080);
        if (companion) {
            EXPECT_EQ(playing(s->gf.get()), "hairBlow");
            EXPECT_TRUE(s->gf->specialAnim);
            // Set by hand so that the reset at the end has something to clear.
            s->gf->danced = true;
        }

        int wraps = 0, calls = 0;
        // The cap of a thousand calls ends the loop even if the train never finishes; the checks
        // below would then fail instead of the test hanging.
        while (s->trainMoving && calls++ < 1000) {
            s->updateTrainPos();
            // Steps of 400 from 1080 pass through -920 and -1320, so the train stands at exactly
            // -1150 only when it has been put back there.
            if (s->trainMoving && s->phillyTrain->x == -1150) ++wraps;
        }
        EXPECT_EQ(wraps, 8);
        EXPECT_EQ(s->phillyTrain->x, 1480);
        // The counter is back at its full eight and the flags are cleared, so the next train, here
        // the second pass, starts from the same state.
        EXPECT_EQ(s->trainCars, 8);
        EXPECT_FALSE(s->trainFinishing);
        EXPECT_FALSE(s->startedMoving);
        if (companion) {
            EXPECT_EQ(playing(s->gf.get()), "hairFall");
            EXPECT_FALSE(s->gf->danced);
        }
    }
}

TEST_F(PlayStageSpecials, WithoutATrainItsSoundStillBlowsTheCompanionsHair) {
    s->gf->quickAnimAdd("hairBlow", "GF Cheer");
    s->trainSound = rt::make<PxSound>();
    // Past the 4700 mark, so the first update already counts as moving.
    s->trainSound->set_time(5000);
    s->trainMoving = true;
    s->updateTrainPos();
    EXPECT_TRUE(s->startedMoving);
    EXPECT_EQ(playing(s->gf.get()), "hairBlow");
    // With no train to wrap, no car is counted off.
    EXPECT_EQ(s->trainCars, 8);
}

// --- the car -------------------------------------------------------------------------------------

TEST_F(PlayStageSpecials, TheCarIsPlacedOffScreenDrivesPastAndIsReadyAgainAfterTwoSeconds) {
    // Starts in view and moving, so that the reset has both a position and a speed to undo.
    s->fastCar = prop(300, true);
    s->fastCar->velocity.set_x(50);
    // The height is drawn at random, so the reset is repeated to test the range on many draws.
    // Each one is a whole number from 140 to 250.
    for (int i = 0; i < 20; ++i) {
        s->resetFastCar();
        EXPECT_EQ(s->fastCar->x, -12600);
        EXPECT_GE(s->fastCar->y, 140);
        EXPECT_LE(s->fastCar->y, 250);
        EXPECT_EQ(s->fastCar->y, std::floor(s->fastCar->y));
    }
    EXPECT_EQ(s->fastCar->velocity.x(), 0);
    EXPECT_TRUE(s->fastCarCanDrive);

    // The speed is worked out from the last frame's elapsed time, so one frame has to run first.
    world.frame(17);
    s->fastCarDrive();
    // Undoes the speed formula to get the drawn number back. With 0.017 s elapsed, a draw of 200
    // gives 200 / 0.017 * 3, about 35294, and this line turns it into 200 again.
    const double distance = s->fastCar->velocity.x() * PxG::elapsed / 3;
    EXPECT_GE(distance, 170 - 1e-9);
    EXPECT_LE(distance, 220 + 1e-9);
    EXPECT_NEAR(distance, std::round(distance), 1e-9);
    EXPECT_FALSE(s->fastCarCanDrive);
    EXPECT_TRUE(s->carTimer);

    runFor(1.9);
    EXPECT_FALSE(s->fastCarCanDrive);
    // 12 more frames bring the total to 2108 ms, just past the two seconds. The timer then resets
    // the car, so it is back at its starting place with no speed.
    runFor(0.2);
    EXPECT_TRUE(s->fastCarCanDrive);
    EXPECT_FALSE(s->carTimer);
    EXPECT_EQ(s->fastCar->x, -12600);
    EXPECT_EQ(s->fastCar->velocity.x(), 0);
}

TEST_F(PlayStageSpecials, WithoutACarTheDriveStillTakesItsTurn) {
    // There is no car sprite here, but the flag and the timer still go through their turn.
    s->fastCarDrive();
    EXPECT_FALSE(s->fastCarCanDrive);
    runFor(2.1);
    EXPECT_TRUE(s->fastCarCanDrive);
}

// --- the lightning -------------------------------------------------------------------------------

TEST_F(PlayStageSpecials, LightningBumpsTheCamerasAndEasesThemBackOnlyWithoutBeatZooms) {
    struct Case {
        bool camZooms, camZooming;
        int tweens;
        double gameBump, hudBump;
    } cases[] = {{true, false, 2, 0.015, 0.03}, {true, true, 0, 0.015, 0.03}, {false, false, 0, 0, 0}};
    // Keeps the overlay's flash out of the way, so that only the camera tweens are counted.
    ClientPrefs::flashing = false;
    // With the beat zooms on, the second case, the bump is the same but no tween is added. With
    // camera zooms switched off, the third, nothing happens at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camZooms << c.camZooming);
        ClientPrefs::camZooms = c.camZooms;
        s->camZooming = c.camZooming;
        s->camGame->set_zoom(s->defaultCamZoom);
        s->camHUD->set_zoom(1);
        // The screen may have tweens of its own running, so only the difference is compared.
        const int before = PxTween::globalManager->count();
        s->lightningStrikeShit();
        EXPECT_NEAR(s->camGame->zoom, s->defaultCamZoom + c.gameBump, 1e-9);
        EXPECT_NEAR(s->camHUD->zoom, 1 + c.hudBump, 1e-9);
        EXPECT_EQ(PxTween::globalManager->count() - before, c.tweens);
        // Tweens left over from this case would go on pulling at the zooms that the next one sets.
        PxTween::globalManager->clear();
    }
    // Eased back over half a second.
    ClientPrefs::camZooms = true;
    s->camZooming = false;
    s->lightningStrikeShit();
    // 18 frames, or 306 ms, is part of the way back; the second run brings it to 612 ms, past the
    // half second.
    runFor(0.3);
    EXPECT_GT(s->camGame->zoom, s->defaultCamZoom);
    runFor(0.3);
    EXPECT_NEAR(s->camGame->zoom, s->defaultCamZoom, 1e-9);
    EXPECT_NEAR(s->camHUD->zoom, 1, 1e-9);
}

TEST_F(PlayStageSpecials, LightningFlashesTheWhiteOverlayAndPushesTheNextStrikeAway) {
    ClientPrefs::camZooms = false;
    ClientPrefs::flashing = true;
    s->halloweenWhite = prop();
    s->halloweenWhite->set_alpha(0);
    s->boyfriend->quickAnimAdd("scared", "BF idle dance");
    // The scare is played only by a character with an offset of this name. The animation alone
    // would not be enough, and the companion has no such offset.
    s->boyfriend->addOffset("scared");
    s->curBeat = 37;

    s->lightningStrikeShit();
    EXPECT_EQ(s->lightningStrikeBeat, 37);
    // The wait before the next strike is random, between 8 and 24, so only its range can be
    // checked.
    EXPECT_GE(s->lightningOffset, 8);
    EXPECT_LE(s->lightningOffset, 24);
    EXPECT_EQ(playing(s->boyfriend.get()), "scared");
    EXPECT_NE(playing(s->gf.get()), "scared") << "no offset named scared";
    // The overlay jumps to 0.4 at once, is at 0.5 after about 0.1 s and has faded to 0 by about
    // 0.46 s.
    EXPECT_NEAR(s->halloweenWhite->alpha, 0.4, 1e-9);
    runFor(0.1);
    EXPECT_NEAR(s->halloweenWhite->alpha, 0.5, 1e-9);
    runFor(0.35);
    EXPECT_NEAR(s->halloweenWhite->alpha, 0, 1e-9);

    // With flashing off, a strike leaves the overlay's alpha at 0.
    ClientPrefs::flashing = false;
    s->halloweenWhite->set_alpha(0);
    s->lightningStrikeShit();
    EXPECT_EQ(s->halloweenWhite->alpha, 0);
}

} // namespace

} // namespace playstagespecialstest
