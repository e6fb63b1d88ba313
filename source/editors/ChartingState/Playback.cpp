// What every frame of the chart editor ends with, while typing too: the
// tempo back into the chart, the vortex aids, the play line and receptors,
// the status text, the notes the play line has passed, the selected note's
// pulse, receptor flashes and hitsounds for notes the running music
// crosses, and the metronome.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/util/PxColor.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "source/AttachedSprite.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StrumNote.h"

#include <cmath>
#include <numbers>

namespace {

// Null when there is no sound system or no music, so callers check it before use.
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

double valueOf(const rt::Ref<PxUINumericStepper>& stepper, double fallback) {
    return stepper ? stepper->value : fallback;
}

// Returns null when the sound can't be found or played; a caller that wants to pan it has to check
// first.
PxSound* playSound(const std::string& name) {
    if (!PxG::sound) return nullptr;
    rt::Ref<platform::Sound> sound = Paths::sound(name);
    return sound ? PxG::sound->play(rt::Dynamic(sound), 1) : nullptr;
}

} // namespace

// Positions are in milliseconds and shown in seconds with two decimals: 12346 reads as 12.35.
// Without music the length is 0.
std::string ChartingState::statusText() const {
    PxSound* m = music();
    const double length = m ? m->get_length() : 0;
    return rt::numberToString(PxMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
           rt::numberToString(PxMath::roundDecimal(length / 1000, 2)) + "\nSection: " + rt::intToString(curSection) +
           "\n\nBeat: " + rt::intToString(curBeat) + "\n\nStep: " + rt::intToString(curStep);
}

// The music position and the play line are settled first, because the receptors copy the line's
// height. Everything that compares this frame with the last one must run before lastConductorPos
// is overwritten near the end.
void ChartingState::endOfFrame(double elapsed) {
    // The chart's tempo is overwritten from tempBpm every frame, so a change made only to
    // _song->bpm does not last.
    _song->bpm = tempBpm;
    if (quant) quant->set_visible(vortex);
    strumLineNotes->set_visible(vortex);

    keepMusicInBounds();
    placePlayLine();

    PxSound* m = music();
    const bool playing = m && m->get_playing();
    for (int32_t i = 0; i < strumLineNotes->length; ++i) {
        if (StrumNote* r = strumLineNotes->member(i)) {
            r->y = strumLine->y;
            r->set_alpha(playing ? 1 : 0.35);
        }
    }

    if (bpmTxt) bpmTxt->set_text(statusText());

    // Limits hitsounds to one per direction in a frame: notes on lanes 1 and 5 at the same time
    // make one sound, not a doubled one.
    bool colourPlayed[4] = {false, false, false, false};
    const bool gfSings = _song->player1 == "gf";
    for (int32_t k = 0; k < curRenderedNotes->length; ++k) {
        Note* n = curRenderedNotes->member(k);
        if (!n || !n->alive) continue;
        // Full alpha is restored first, so notes light up again when the position moves back
        // before them.
        n->set_alpha(1);
        const int32_t lane = n->noteData < 0 ? -1 : chartLaneOf(*n);

        // The selection is compared by time and lane because updateGrid replaces the sprites. Time
        // alone would make every note of a chord pulse.
        if (curSelectedNote && curSelectedNote->get(0).isNumber() &&
            curSelectedNote->get(0).asFloat() == n->strumTime) {
            const rt::Dynamic sustain = curSelectedNote->get(2);
            const bool isEvent = sustain.isNull() && lane < 0;
            const bool isNote = !sustain.isNull() && curSelectedNote->get(1).isNumber() &&
                                curSelectedNote->get(1).asFloat() == lane;
            if (isEvent || isNote) {
                colorSine += elapsed;
                // The brightness swings between 0.4 and 1.0, one full cycle for every 2 that
                // colorSine gains.
                const double v = 0.7 + std::sin(std::numbers::pi * colorSine) * 0.3;
                n->set_color(PxColor::fromRGBFloat(v, v, v, 0.999));
            }
        }

        if (n->strumTime > Conductor::songPosition) continue;
        n->set_alpha(0.4);
        // A note fires when its time is after the last position and not after the current one.
        // Going from 1000 to 1016, a note at 1010 fires; one at 1000 belonged to the frame before.
        // This keeps each crossing to one flash.
        if (!(n->strumTime > lastConductorPos) || !playing || n->noteData <= -1) continue;
        if (StrumNote* r = strumLineNotes->member(lane)) {
            r->playAnim("confirm", true);
            // Milliseconds become seconds, plus a short tail: a sustain of 500 holds the flash for
            // 0.65.
            r->resetAnim = n->sustainLength / 1000 + 0.15;
        }
        const int32_t colour = rt::imod(n->noteData, 4);
        if (colourPlayed[colour]) continue;
        if (!((isChecked(playSoundBf) && n->mustPress) || (isChecked(playSoundDad) && !n->mustPress))) continue;
        const std::string name = gfSings ? "GF_" + rt::intToString(colour + 1) : std::string("hitsound");
        if (PxSound* s = playSound(name)) s->set_pan(lane < 4 ? -0.3 : 0.3);
        colourPlayed[colour] = true;
    }

    if (isChecked(metronome) && lastConductorPos != Conductor::songPosition) {
        // Seconds per beat: 120 gives 0.5. Positions 1990 and 2006 then fall in beats 3 and 4, and
        // the change of number makes the tick. Music need not be playing, so moving through the
        // song ticks too.
        const double interval = 60 / valueOf(metronomeStepper, 0);
        const double offset = valueOf(metronomeOffsetStepper, 0);
        const double now = std::floor((Conductor::songPosition + offset) / interval / 1000);
        const double before = std::floor((lastConductorPos + offset) / interval / 1000);
        // A tempo of 0 gives no beats at all rather than a tick every frame.
        if (std::isfinite(now) && std::isfinite(before) && now != before) playSound("Metronome_Tick");
    }
    lastConductorPos = Conductor::songPosition;

    MusicBeatState::update(elapsed);
}
