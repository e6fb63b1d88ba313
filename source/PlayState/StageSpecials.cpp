// The older stages' scripted moments: the car passing the limo, the
// henchmen knocked off it by a pole, the train past the city and the
// lightning over the haunted house. The set-up builds none of their props;
// a script may. So each step on a prop that is not there does nothing,
// while the steps on characters, sounds, cameras and counters still run.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "source/Achievements.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include <initializer_list>

namespace {

void playSound(const Paths::SoundRef& sound, double volume = 1) {
    if (PxG::sound && sound) PxG::sound->play(rt::Dynamic(sound.get()), volume);
}

rt::Dynamic record(const char* field, rt::Dynamic value) {
    auto r = rt::make<rt::Anon>();
    r->set(field, std::move(value));
    return rt::Dynamic(r);
}

void tweenTo(rt::Object* target, const char* field, double to, double seconds, double startDelay = 0) {
    if (!target) return;
    PxTween::tween(rt::Dynamic(target), record(field, rt::Dynamic(to)), seconds,
                   startDelay > 0 ? record("startDelay", rt::Dynamic(startDelay)) : rt::Dynamic());
}

void show(BGSprite* prop, bool visible) {
    if (prop) prop->set_visible(visible);
}

// The fright of a strike, only for a character with a "scared" offset.
void scare(Character* who) {
    if (who && who->animOffsets && who->animOffsets->exists(rt::Dynamic(std::string("scared"))))
        who->playAnim("scared", true);
}

} // namespace

// --- the car ---------------------------------------------------------------------------------------

void PlayState::fastCarDrive() {
    playSound(Paths::soundRandom(std::string("carPass"), 0, 1), 0.7);

    // A pass of about the same screen time at any frame rate.
    const int32_t distance = PxG::random->int_(170, 220);
    if (fastCar) fastCar->velocity.set_x(distance / PxG::elapsed * 3);
    fastCarCanDrive = false;
    carTimer = rt::make<PxTimer>();
    carTimer->start(2, [self = rt::Weak<PlayState>(this)](PxTimer*) {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        state->resetFastCar();
        state->carTimer = nullptr;
    });
}

void PlayState::resetFastCar() {
    if (fastCar) {
        fastCar->set_x(-12600);
        fastCar->set_y(PxG::random->int_(140, 250));
        fastCar->velocity.set_x(0);
    }
    fastCarCanDrive = true;
}

// --- the train -------------------------------------------------------------------------------------

void PlayState::trainStart() {
    trainMoving = true;
    if (trainSound && !trainSound->get_playing()) trainSound->play();
}

void PlayState::updateTrainPos() {
    // The cars come into view at this point of the train's sound.
    if (trainSound && trainSound->get_time() >= 4700) {
        startedMoving = true;
        if (gf) {
            gf->playAnim("hairBlow", true);
            gf->specialAnim = true;
        }
    }
    if (!startedMoving || !phillyTrain) return;

    phillyTrain->set_x(phillyTrain->x - 400);
    if (phillyTrain->x < -2000 && !trainFinishing) {
        phillyTrain->set_x(-1150);
        trainCars -= 1;
        if (trainCars <= 0) trainFinishing = true;
    }
    if (phillyTrain->x < -4000 && trainFinishing) trainReset();
}

void PlayState::trainReset() {
    if (gf) {
        gf->danced = false;
        gf->playAnim("hairFall");
        gf->specialAnim = true;
    }
    if (phillyTrain) phillyTrain->set_x(PxG::width + 200);
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

// --- the henchmen ----------------------------------------------------------------------------------

void PlayState::killHenchmen() {
    if (ClientPrefs::lowQuality || !ClientPrefs::violence || curStage != "limo" || limoKillingState >= 1) return;

    if (limoMetalPole) {
        limoMetalPole->set_x(-400);
        limoMetalPole->set_visible(true);
    }
    show(limoLight.get(), true);
    show(limoCorpse.get(), false);
    show(limoCorpseTwo.get(), false);
    limoKillingState = 1;

    Achievements::henchmenDeath += 1;
    if (PxG::save && PxG::save->data)
        PxG::save->data->set("henchmenDeath", rt::Dynamic(Achievements::henchmenDeath));
    // The toast saves the settings itself; otherwise the count goes out now.
    if (Text achieve = checkForAchievement(
            rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(std::string("roadkill_enthusiast"))})))
        startAchievement(*achieve);
    else if (PxG::save)
        PxG::save->flush();
}

void PlayState::resetLimoKill() {
    if (curStage != "limo") return;
    for (BGSprite* prop : {limoMetalPole.get(), limoLight.get(), limoCorpse.get(), limoCorpseTwo.get()}) {
        if (!prop) continue;
        prop->set_x(-500);
        prop->set_visible(false);
    }
}

// --- the lightning ---------------------------------------------------------------------------------

void PlayState::lightningStrikeShit() {
    playSound(Paths::soundRandom(std::string("thunder_"), 1, 2));
    if (!ClientPrefs::lowQuality && halloweenBG && halloweenBG->animation)
        halloweenBG->animation->play(std::string("halloweem bg lightning strike"));

    // The next strike comes at least this many beats later.
    lightningStrikeBeat = curBeat;
    lightningOffset = PxG::random->int_(8, 24);

    scare(boyfriend.get());
    scare(gf.get());

    if (ClientPrefs::camZooms) {
        if (camGame) camGame->set_zoom(camGame->zoom + 0.015);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03);
        // Once the beat bumps run, the frame eases the zoom back itself.
        if (!camZooming) {
            tweenTo(camGame.get(), "zoom", defaultCamZoom, 0.5);
            tweenTo(camHUD.get(), "zoom", 1, 0.5);
        }
    }

    if (ClientPrefs::flashing && halloweenWhite) {
        halloweenWhite->set_alpha(0.4);
        tweenTo(halloweenWhite.get(), "alpha", 0.5, 0.075);
        tweenTo(halloweenWhite.get(), "alpha", 0, 0.25, 0.15);
    }
}
