#include "source/MusicBeatState.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "runtime/Num.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/CustomFadeTransition.h"
#include "source/KeyTaps.h"
#include "source/PlayerSettings.h"
#include "source/PxVideo.h"

#include <cmath>

namespace {
constexpr double kFadeOutSeconds = 0.6;
constexpr double kFadeInSeconds = 0.7;
} // namespace

int32_t MusicBeatState::stepOfClock(double shift) {
    const double position = Conductor::songPosition;
    const TempoChange c = Conductor::getBPMFromSeconds(position);
    // Integer steps wrap as the game's integers do: a clock far beyond any
    // song must not overflow the sum.
    const int32_t since = rt::toInt(std::floor((position - shift - c.songTime) / Conductor::stepCrochet));
    return static_cast<int32_t>(static_cast<uint32_t>(c.stepTime) + static_cast<uint32_t>(since));
}

rt::Ref<Controls> MusicBeatState::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

void MusicBeatState::create() {
    // Read before the screen's own set-up runs: that may set it for the
    // screen after this one.
    const bool skipFadeIn = skipNextTransOut;
    KeyTaps::install();
    PxUIState::create();
    if (!skipFadeIn) openSubState(rt::make<CustomFadeTransition>(kFadeInSeconds, true));
    skipNextTransOut = false;
}

void MusicBeatState::update(double elapsed) {
    const int32_t previousStep = curStep;
    updateCurStep();
    updateBeat();
    if (previousStep != curStep && curStep > 0) stepHit();

    // Kept for the title screen to restore at start-up; written, not flushed.
    if (PxG::save && PxG::save->data) PxG::save->data->set("fullscreen", rt::Dynamic(PxG::get_fullscreen()));

    PxUIState::update(elapsed);
}

void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::updateCurStep() { curStep = stepOfClock(ClientPrefs::noteOffset); }

void MusicBeatState::updateBeat() { curBeat = beatOfStep(curStep); }

int32_t MusicBeatState::beatOfStep(int32_t step) { return rt::toInt(std::floor(step / 4.0)); }

void MusicBeatState::onFocusLost() { PxVideo::onFocusLost(); }

void MusicBeatState::onFocus() { PxVideo::onFocus(); }

void MusicBeatState::switchState(const rt::Ref<PxState>& nextState) { fadeToState(nextState, false); }

void MusicBeatState::switchStateWithinFrame(const rt::Ref<PxState>& nextState) { fadeToState(nextState, true); }

void MusicBeatState::fadeToState(const rt::Ref<PxState>& nextState, bool withinFrame) {
    PxState* current = PxG::get_state();
    if (skipNextTransIn || !current) {
        skipNextTransIn = false;
        PxG::switchState(nextState);
        return;
    }
    // Runs when the fade has covered the screen, and again when the fade is
    // destroyed with the old screen: the engine keeps only the last request
    // made before the switch, so the second run changes nothing that shows.
    if (nextState.get() == current) {
        CustomFadeTransition::finishCallback = [] { PxG::resetState(); };
    } else {
        CustomFadeTransition::finishCallback = [nextState] { PxG::switchState(nextState); };
    }
    auto fade = rt::make<CustomFadeTransition>(kFadeOutSeconds, false);
    fade->handOverWithinFrame = withinFrame;
    current->openSubState(fade);
}

void MusicBeatState::resetState() {
    if (PxState* current = PxG::get_state()) switchState(rt::Ref<PxState>(current));
}

MusicBeatState* MusicBeatState::getState() { return dynamic_cast<MusicBeatState*>(PxG::get_state()); }

PX_REGISTER(MusicBeatState, "MusicBeatState") {
    using S = MusicBeatState;
    r.field("lastBeat", &S::lastBeat);
    r.field("lastStep", &S::lastStep);
    r.field("curStep", &S::curStep);
    r.field("curBeat", &S::curBeat);
    r.property("controls", &S::get_controls);
    r.method("stepHit", &S::stepHit);
    r.method("beatHit", &S::beatHit);
    r.method("updateCurStep", &S::updateCurStep);
    r.method("updateBeat", &S::updateBeat);
    r.staticMethod("switchState", &S::switchState);
    r.staticMethod("resetState", &S::resetState);
    r.staticMethod("getState", &S::getState);
}
