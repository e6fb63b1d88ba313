// The cut-scenes before the count-in or after the last note: the JSON
// dialogue box, a full-screen video and the pixel stage's opening around
// the older text box. Each one, when over, hands the song on through
// startAndEnd.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Callback.h"
#include "source/CoolUtil.h"
#include "source/DialogueBox.h"
#include "source/DialogueBoxVelkin.h"
#include "source/Paths.h"
#include "source/PlayState/Pieces.h"
#include "source/PxVideo.h"
#include "source/Song.h"

#include <string>

namespace {

using playpieces::drawOnly;
using playpieces::solidCover;

// The lines of a dialogue record. A mod's file may lack the array or hold
// something else there: that is a dialogue without lines.
int32_t lineCount(const rt::Dynamic& dialogueData) {
    const rt::Array* lines = dialogueData.field("dialogue").asArray();
    return lines ? lines->length() : 0;
}

rt::Ref<rt::Array> countArg(int32_t count) {
    auto args = rt::make<rt::Array>();
    args->push(rt::Dynamic(count));
    return args;
}

// Fade steps of the pixel opening: every 0.3 s the alpha moves by 0.15.
constexpr double kTick = 0.3;
constexpr double kStep = 0.15;

} // namespace

void PlayState::startAndEnd() {
    if (endingSong) endSong();
    else startCountdown();
}

// --- the JSON dialogue box ----------------------------------------------------------------------

void PlayState::startDialogue(const rt::Dynamic& dialogueData, const std::optional<std::string>& music) {
    if (velkinDialogue) return;
    if (lineCount(dialogueData) == 0) {
        startAndEnd();
        return;
    }
    inCutscene = true;
    CoolUtil::precacheSound("dialogue");
    CoolUtil::precacheSound("dialogueClose");
    velkinDialogue = rt::make<DialogueBoxVelkin>(dialogueData, music);
    velkinDialogue->scrollFactor->set(0, 0);
    // Where the song goes on is decided now: a box opened before the song
    // leads to the count-in even if the song was ended meanwhile.
    const bool toEnd = endingSong;
    rt::Weak<PlayState> self(this);
    velkinDialogue->finishThing = [self, toEnd]() {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        state->velkinDialogue = nullptr;
        if (toEnd) state->endSong();
        else state->startCountdown();
    };
    velkinDialogue->nextDialogueThing = rt::weakMethod(this, &PlayState::startNextDialogue);
    velkinDialogue->skipDialogueThing = rt::weakMethod(this, &PlayState::skipDialogue);
    drawOnly(velkinDialogue.get(), camHUD);
    add(velkinDialogue.get());
}

void PlayState::startNextDialogue() {
    ++dialogueCount;
    callOnLuas("onNextDialogue", countArg(dialogueCount));
}

void PlayState::skipDialogue() { callOnLuas("onSkipDialogue", countArg(dialogueCount)); }

// --- video ----------------------------------------------------------------------------------------

void PlayState::startVideo(const std::string& videoName) {
    // The name is script text: the confined lookup treats a name leaving the
    // mods and assets folders as missing. It tries the mods' "videos/"
    // first, then the game's own.
    const std::string file = Paths::findScriptFile("videos/" + videoName + "." + Paths::VIDEO_EXT);
    if (file.empty()) {
        startAndEnd();
        return;
    }
    inCutscene = true;
    rt::Ref<PxSprite> backdrop =
        solidCover(-PxG::width, -PxG::height, PxG::width * 3, PxG::height * 3, 0xFF000000);
    drawOnly(backdrop.get(), camHUD);
    add(backdrop.get());
    auto video = rt::make<PxVideo>(file);
    rt::Weak<PlayState> self(this);
    video->finishCallback = [self, backdrop]() {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        state->remove(backdrop.get(), true);
        state->startAndEnd();
    };
}

// --- the pixel stage's opening -----------------------------------------------------------------

void PlayState::schoolIntro(const rt::Ref<DialogueBox>& textBox) {
    inCutscene = true;
    const int32_t w = PxG::width * 2, h = PxG::height * 2;
    rt::Ref<PxSprite> black = solidCover(-100, -100, w, h, 0xFF000000);
    add(black.get());
    rt::Ref<PxSprite> red = solidCover(-100, -100, w, h, 0xFFFF1B31);

    auto senpaiEvil = rt::make<PxSprite>();
    senpaiEvil->set_frames(Paths::getSparrowAtlas(std::string("weeb/senpaiCrazy")));
    senpaiEvil->animation->addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(static_cast<int32_t>(senpaiEvil->get_width() * 6));
    senpaiEvil->updateHitbox();
    senpaiEvil->scrollFactor->set(0, 0);
    senpaiEvil->screenCenter();
    senpaiEvil->set_x(senpaiEvil->x + 300);

    const std::string songKey = Paths::formatToSongPath(SONG ? SONG->song : std::string());
    const bool thorns = songKey == "thorns";
    if (songKey == "roses" || thorns) {
        remove(black.get());
        if (thorns) {
            add(red.get());
            if (camHUD) camHUD->set_visible(false);
        }
    }

    rt::Weak<PlayState> self(this);
    // Tick B: the figure comes out of the red, then dies with its sound;
    // the screen goes white on the way and snaps back to the box at the end.
    rt::Callback<void(PxTimer*)> tickB = [self, senpaiEvil, red, textBox](PxTimer* timer) {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        senpaiEvil->set_alpha(senpaiEvil->alpha + kStep);
        if (senpaiEvil->alpha < 1) {
            timer->reset();
            return;
        }
        senpaiEvil->animation->play(std::string("idle"));
        rt::Weak<PlayState> again(state.get());
        rt::Callback<void()> died = [again, senpaiEvil, red, textBox]() {
            rt::Ref<PlayState> s = again.lock();
            if (!s) return;
            s->remove(senpaiEvil.get(), true);
            s->remove(red.get(), true);
            rt::Callback<void()> back = [again, textBox]() {
                rt::Ref<PlayState> s2 = again.lock();
                if (!s2) return;
                s2->add(textBox.get());
                if (s2->camHUD) s2->camHUD->set_visible(true);
            };
            if (PxG::camera) PxG::camera->fade(0xFFFFFFFF, 0.01, true, back, true);
        };
        if (PxG::sound)
            if (Paths::SoundRef sound = Paths::sound(std::string("Senpai_Dies")))
                PxG::sound->play(rt::Dynamic(sound.get()), 1, false, nullptr, true, died);
        rt::make<PxTimer>()->start(3.2, [](PxTimer*) {
            if (PxG::camera) PxG::camera->fade(0xFFFFFFFF, 1.6, false);
        });
    };
    // Tick A: the black cover lifts, then the box (or the figure) comes.
    rt::Callback<void(PxTimer*)> tickA = [self, black, senpaiEvil, textBox, thorns, tickB](PxTimer* timer) {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        black->set_alpha(black->alpha - kStep);
        if (black->alpha > 0) {
            timer->reset(kTick);
            return;
        }
        if (!textBox) {
            state->startCountdown();
        } else if (thorns) {
            state->add(senpaiEvil.get());
            senpaiEvil->set_alpha(0);
            rt::make<PxTimer>()->start(kTick, tickB);
        } else {
            state->add(textBox.get());
        }
        state->remove(black.get(), true);
    };
    rt::make<PxTimer>()->start(kTick, tickA);
}
