// Song time, section index and grid y: converting between them, where a
// section starts, the step under the music, moving between sections with
// the tracks, the zoom and the two character icons.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "runtime/Num.h"
#include "source/Conductor.h"
#include "source/HealthIcon.h"
#include "source/Section.h"
#include "source/Song.h"

#include <cmath>

namespace {
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }
} // namespace

double ChartingState::musicTime() const {
    PxSound* m = music();
    return m ? m->get_time() : 0.0;
}

double ChartingState::getStrumTime(double y, bool doZoomCalc) {
    const double zoom = doZoomCalc ? zoomFactor() : 1.0;
    const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : 0;
    return PxMath::remapToRange(y, top, top + height / gridMult * zoom, 0, 16 * Conductor::stepCrochet);
}

double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) {
    const double zoom = doZoomCalc ? zoomFactor() : 1.0;
    const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : 0;
    return PxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, top, top + height / gridMult * zoom);
}

double ChartingState::sectionStartTime(int32_t add) {
    double bpm = _song->bpm;
    double pos = 0;
    for (int32_t i = 0; i < curSection + add; ++i) {
        if (rt::Ref<Section> sec = _song->section(i)) {
            // A tempo change to 0 or below would put every later section at
            // infinity: it is passed over.
            if (sec->changeBPM && sec->bpm && *sec->bpm > 0) bpm = *sec->bpm;
            pos += 4 * (60000 / bpm);
        }
    }
    return pos;
}

int32_t ChartingState::recalculateSteps(double add) {
    TempoChange last;
    const double time = musicTime();
    for (const TempoChange& change : Conductor::bpmChangeMap)
        if (time > change.songTime) last = change;
    curStep = last.stepTime + rt::toInt(std::floor((time - last.songTime + add) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

void ChartingState::changeSection(int32_t sec, bool updateMusic) {
    if (_song->section(sec)) {
        curSection = sec;
        // Drawn once, after the music moved: the grid does not depend on
        // the music, and drawing two sections of notes is the costly part
        // of a section change.
        if (updateMusic) {
            if (PxSound* m = music()) {
                m->pause();
                m->set_time(sectionStartTime());
                if (vocals) {
                    vocals->pause();
                    vocals->set_time(m->get_time());
                }
            }
            updateCurStep();
        }
        updateGrid();
        updateSectionUI();
    } else if (sec != 0) {
        // Before the first or past the last section: back to the start.
        changeSection();
    }
    Conductor::songPosition = musicTime();
    updateWaveform();
}

void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    PxSound* m = music();
    if (m) {
        m->pause();
        m->set_time(sectionStartTime());
    }
    if (songBeginning) {
        if (m) m->set_time(0);
        curSection = 0;
    }
    if (vocals) {
        vocals->pause();
        vocals->set_time(musicTime());
    }
    updateCurStep();
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

void ChartingState::updateZoom() {
    if (zoomTxt) zoomTxt->set_text("Zoom: " + rt::numberToString(zoomFactor()) + "x");
    reloadGridLayer();
}

void ChartingState::updateHeads() {
    const std::string p1 = loadHealthIconFromCharacter(_song->player1);
    const std::string p2 = loadHealthIconFromCharacter(_song->player2);
    rt::Ref<Section> sec = _song->section(curSection);
    const bool mustHit = sec && sec->mustHitSection;
    if (leftIcon) leftIcon->changeIcon(mustHit ? p1 : p2);
    if (rightIcon) rightIcon->changeIcon(mustHit ? p2 : p1);
    if (sec && sec->gfSection && leftIcon) leftIcon->changeIcon("gf");
}
