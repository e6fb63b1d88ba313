/*
 * Turns the song clock into a step and beat each frame with MusicBeatState's static arithmetic.
 * The step must be refreshed before the beat, which is derived from it, and beatHit runs before
 * the base update.
 */
#include "source/MusicBeatSubstate.h"

#include "source/Controls.h"
#include "source/MusicBeatState.h"
#include "source/PlayerSettings.h"

rt::Ref<Controls> MusicBeatSubstate::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

void MusicBeatSubstate::update(double elapsed) {
    const int32_t previousStep = curStep;
    updateCurStep();
    updateBeat();
    // Only the step landed on counts: going from 3 to 4 calls beatHit, from 3 to 5 does not, and
    // steps up to 0 call nothing.
    if (previousStep != curStep && curStep > 0 && curStep % 4 == 0) beatHit();
    PxSubState::update(elapsed);
}

void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

// Sub-states show over the music as it is heard: no note offset.
void MusicBeatSubstate::updateCurStep() { curStep = MusicBeatState::stepOfClock(0); }

void MusicBeatSubstate::updateBeat() { curBeat = MusicBeatState::beatOfStep(curStep); }

PX_REGISTER(MusicBeatSubstate, "MusicBeatSubstate") {
    using S = MusicBeatSubstate;
    r.field("lastBeat", &S::lastBeat);
    r.field("lastStep", &S::lastStep);
    r.field("curStep", &S::curStep);
    r.field("curBeat", &S::curBeat);
    r.property("controls", &S::get_controls);
    r.method("stepHit", &S::stepHit);
    r.method("beatHit", &S::beatHit);
    r.method("updateCurStep", &S::updateCurStep);
    r.method("updateBeat", &S::updateBeat);
}
