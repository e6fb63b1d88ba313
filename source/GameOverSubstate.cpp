/*
 * Plays out the death screen, driven mostly by the state of one animation. The constructor places
 * the character, plays the death sound and begins "firstDeath"; update then reads that animation's
 * frame and finished flag to set off the camera glide and the loop music. Accepting sets a one-way
 * flag and hands the restart to a timer and then a fade, which run on outside update. Script hooks
 * go through the play screen's instance and are skipped when it is gone.
 */
#include "source/GameOverSubstate.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "platform/audio/Sound.h"
#include "source/Boyfriend.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/MusicBeatState.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>

rt::Weak<GameOverSubstate> GameOverSubstate::instance;
std::string GameOverSubstate::characterName = "antibf-gameover";
std::string GameOverSubstate::deathSoundName = "qxt_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

namespace {

// The camera glide starts at this frame of "firstDeath".
constexpr int32_t kFollowFrame = 12;

// The locked reference is held for the whole call, so the play screen cannot be destroyed while
// its scripts run.
void hook(const std::string& name, std::initializer_list<rt::Dynamic> args) {
    if (rt::Ref<PlayState> play = PlayState::instance.lock()) play->callOnLuas(name, rt::make<rt::Array>(args));
}

PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

} // namespace

GameOverSubstate::GameOverSubstate(double x, double y, double, double) {
    if (rt::Ref<PlayState> play = PlayState::instance.lock()) play->setOnLuas("inGameOver", rt::Dynamic(true));
    // The song clock starts from zero here; update moves it again only while the music is playing,
    // by copying the track's time.
    Conductor::songPosition = 0;

    boyfriend = rt::make<Boyfriend>(x, y, characterName);
    const std::vector<double>& offset = boyfriend->positionArray;
    // An offset list shorter than two counts as 0 for the absent axis. With x at 700 and offsets
    // {10, 350}, the character ends at 710 across and 350 below y.
    boyfriend->set_x(boyfriend->x + (offset.size() > 0 ? offset[0] : 0));
    boyfriend->set_y(boyfriend->y + (offset.size() > 1 ? offset[1] : 0));
    add(boyfriend.get());

    // This character is placed against the screen, not the stage: a zero scroll factor keeps it
    // still as the camera moves, and centring replaces the position and offsets set above.
    if (characterName == "vuvidid-die") {
        boyfriend->scrollFactor.set(0, 0);
        boyfriend->screenCenter(PxAxes::XY);
        boyfriend->set_x(boyfriend->x - 100);
        boyfriend->set_y(boyfriend->y - 600);
    }

    // Taken after every move above, so the camera's goal includes the offsets and any recentring.
    camFollow = boyfriend->getGraphicMidpoint();

    if (PxG::sound)
        if (Paths::SoundRef death = Paths::sound(deathSoundName)) PxG::sound->play(rt::Dynamic(death.get()), 1);
    Conductor::changeBPM(100);

    PxCamera* camera = PxG::camera.get();
    if (camera) {
        // Clearing the target holds the view still until update calls follow.
        camera->scroll->set(0, 0);
        camera->target = nullptr;
    }

    boyfriend->playAnim("firstDeath");

    camFollowPos = rt::make<PxObject>(0, 0, 1, 1);
    // Starts at the centre of the current view, so locking on later causes no jump. With the
    // scroll at 0 and a camera 1280 wide, x is 640.
    if (camera)
        camFollowPos->setPosition(camera->scroll->x() + camera->width / 2.0, camera->scroll->y() + camera->height / 2.0);
    add(camFollowPos.get());
}

GameOverSubstate::~GameOverSubstate() = default;

void GameOverSubstate::create() {
    // Set before the hook, so a script handling onGameOverStart can already reach this screen.
    instance = this;
    hook("onGameOverStart", {});
    MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    hook("onUpdate", {rt::Dynamic(elapsed)});

    if (updateCamera && camFollow && camFollowPos) {
        // Covers a share of the remaining distance each frame, so the glide slows as it nears the
        // goal. A frame of 1/60 s moves it 1%; the clamp stops a frame longer than about 1.67 s
        // from overshooting.
        const double lerp = std::clamp(elapsed * 0.6, 0.0, 1.0);
        camFollowPos->setPosition(camFollowPos->x + (camFollow->x() - camFollowPos->x) * lerp,
                                  camFollowPos->y + (camFollow->y() - camFollowPos->y) * lerp);
    }

    rt::Ref<Controls> controls = get_controls();
    if (controls && controls->get_ACCEPT()) endBullshit();
    if (controls && controls->get_BACK()) {
        if (PxSound* track = music()) track->stop();
        PlayState::exitToMenu();
        hook("onGameOverConfirm", {rt::Dynamic(false)});
    }

    // A character with no current animation is not dying.
    PxAnimation* anim = boyfriend && boyfriend->animation ? boyfriend->animation->get_curAnim() : nullptr;
    if (anim && anim->name == "firstDeath") {
        // Compared with >= because a slow frame can carry the animation past the exact start
        // frame. The flag makes the follow call happen once, and the glide itself begins on the
        // next update, since its block has already been passed.
        if (anim->curFrame >= kFollowFrame && !isFollowingAlready) {
            if (PxG::camera) PxG::camera->follow(camFollowPos, PxCameraFollowStyle::LOCKON, 1);
            updateCamera = true;
            isFollowingAlready = true;
        }
        if (anim->finished && !loopStarted_) {
            loopStarted_ = true;
            coolStartDeath();
            boyfriend->startedDeath = true;
        }
    }

    if (PxSound* track = music(); track && track->get_playing()) Conductor::songPosition = track->get_time();

    hook("onUpdatePost", {rt::Dynamic(elapsed)});
}

void GameOverSubstate::endBullshit() {
    if (isEnding) return;
    isEnding = true;
    if (boyfriend) boyfriend->playAnim("deathConfirm", true);
    if (PxSound* track = music()) track->stop();
    if (PxG::sound)
        if (Paths::SoundRef end = Paths::music(endSoundName)) PxG::sound->play(rt::Dynamic(end.get()), 1);

    // Held weakly: a screen left with BACK meanwhile must not restart
    // whatever screen came next.
    rt::Weak<GameOverSubstate> self(this);
    // The restart comes about 2.7 s after the press: 0.7 s of waiting, then a 2 s fade. The screen
    // is checked again at each stage because it may go away during either one.
    rt::make<PxTimer>()->start(0.7, [self](PxTimer*) {
        if (!self.lock() || !PxG::camera) return;
        PxG::camera->fade(0xFF000000, 2, false, [self] {
            if (self.lock()) MusicBeatState::resetState();
        });
    });
    // Runs at the press, before the timer fires. True tells scripts the song will restart; BACK
    // sends false.
    hook("onGameOverConfirm", {rt::Dynamic(true)});
}

void GameOverSubstate::coolStartDeath(double volume) {
    if (!PxG::sound) return;
    if (Paths::SoundRef loop = Paths::music(loopSoundName)) PxG::sound->playMusic(rt::Dynamic(loop.get()), volume);
}

namespace {
// Scripts see the weak static through this pair: reading gives a strong reference or null, and
// writing does not keep the screen alive.
rt::Ref<GameOverSubstate> readInstance() { return GameOverSubstate::instance.lock(); }
rt::Ref<GameOverSubstate> writeInstance(const rt::Ref<GameOverSubstate>& value) {
    GameOverSubstate::instance = value;
    return value;
}
} // namespace

PX_REGISTER(GameOverSubstate, "GameOverSubstate") {
    using G = GameOverSubstate;
    r.field("boyfriend", &G::boyfriend);
    r.field("camFollow", &G::camFollow);
    r.field("camFollowPos", &G::camFollowPos);
    r.field("updateCamera", &G::updateCamera);
    r.field("stageSuffix", &G::stageSuffix);
    r.field("isFollowingAlready", &G::isFollowingAlready);
    r.field("isEnding", &G::isEnding);
    r.staticProperty("instance", &readInstance, &writeInstance);
    r.staticField("characterName", &G::characterName);
    r.staticField("deathSoundName", &G::deathSoundName);
    r.staticField("loopSoundName", &G::loopSoundName);
    r.staticField("endSoundName", &G::endSoundName);
    r.method("endBullshit", &G::endBullshit);
    // The default volume is repeated here because a pointer to a method does not carry C++ default
    // arguments.
    r.method("coolStartDeath", &G::coolStartDeath, {rt::Dynamic(1)});
    r.constructor<double, double, double, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
