/*
 * Keeps the song's tempo and timing values as shared statics and converts song times into steps,
 * beats and rows. mapBPMChanges reads a chart and fills bpmChangeMap; getBPMFromSeconds then picks
 * the entry for a time, and the step, beat and row conversions build on that entry. Times before
 * the first entry use the current bpm and stepCrochet, which changeBPM sets, so a chart's opening
 * tempo must be set there too.
 */
#include "source/Conductor.h"

#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Section.h"
#include "source/Song.h"

#include <cmath>

namespace rt {
// from reads back these same field names, so a rename has to be made in both.
Dynamic Conv<TempoChange>::to(const TempoChange& c) {
    return newAnon({{"stepTime", Dynamic(c.stepTime)},
                    {"songTime", Dynamic(c.songTime)},
                    {"bpm", Dynamic(c.bpm)},
                    {"stepCrochet", Dynamic(c.stepCrochet)}});
}
TempoChange Conv<TempoChange>::from(const Dynamic& v) {
    return {Conv<int32_t>::from(v.field("stepTime")), Conv<double>::from(v.field("songTime")),
            Conv<double>::from(v.field("bpm")), Conv<double>::from(v.field("stepCrochet"))};
}
} // namespace rt

double Conductor::bpm = 100;
double Conductor::crochet = 600;
double Conductor::stepCrochet = 150;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
double Conductor::safeZoneOffset = 0;
std::vector<TempoChange> Conductor::bpmChangeMap;
int32_t Conductor::ROWS_PER_BEAT = 48;
int32_t Conductor::BEATS_PER_MEASURE = 4;
int32_t Conductor::ROWS_PER_MEASURE = 192;
int32_t Conductor::MAX_NOTE_ROW = 1 << 30;

namespace {
double stepLength(double tempo) { return 60 / tempo * 1000 / 4; }

// Whole numbers wrap as script integers do, never overflowing.
int32_t addWrapping(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace

void Conductor::staticInit() { safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000; }

void Conductor::changeBPM(double newBpm) {
    bpm = newBpm;
    crochet = 60 / bpm * 1000;
    stepCrochet = crochet * 0.25;
}

void Conductor::mapBPMChanges(const rt::Ref<Song>& song) {
    // Cleared before the null check, so a null song also drops the previous chart's entries.
    bpmChangeMap.clear();
    if (!song) return;
    double currentTempo = song->bpm;
    int32_t stepCount = 0;
    double timeMs = 0;
    const int32_t count = song->notes ? song->notes->length() : 0;
    for (int32_t i = 0; i < count; ++i) {
        rt::Ref<Section> section = song->section(i);
        if (!section) continue;
        const bool usableTempo = section->bpm && Song::usableTempo(*section->bpm);
        // The beat hook skips such a change too; said once, here, where the
        // whole chart is read.
        if (section->changeBPM && section->bpm && !usableTempo)
            PX_TRACE("The section at index " + std::to_string(i) + " changes the tempo to " +
                     rt::numberToString(*section->bpm) + "; the change is ignored (a tempo is at least " + rt::numberToString(Song::kMinTempo) +
                     " beat a minute)");
        // The entry is added before this section's own steps are counted, so it carries the
        // section's start. With a song at 100 and two sections of 16 steps, the second changing to
        // 200, the first lasts 16 * 150 = 2400 ms and the entry is {16, 2400, 200, 75}. Repeating
        // the running tempo adds nothing.
        if (section->changeBPM && usableTempo && *section->bpm != currentTempo) {
            currentTempo = *section->bpm;
            bpmChangeMap.push_back({stepCount, timeMs, currentTempo, stepLength(currentTempo)});
        }
        // A section without a length takes no steps and no time.
        const int32_t sectionSteps = section->lengthInSteps.value_or(0);
        stepCount = addWrapping(stepCount, sectionSteps);
        timeMs += stepLength(currentTempo) * sectionSteps;
    }
    PX_TRACE("new BPM map BUDDY " + rt::toDynamic(bpmChangeMap).toString());
}

TempoChange Conductor::getBPMFromSeconds(double time) {
    TempoChange current{0, 0, bpm, stepCrochet};
    // The last match wins, which is right only while the entries stand in time order.
    for (const TempoChange& change : bpmChangeMap)
        if (time >= change.songTime) current = change;
    return current;
}

double Conductor::getStep(double time) {
    const TempoChange c = getBPMFromSeconds(time);
    // With the entry {16, 2400, 200, 75}, a time of 2550 gives 16 + 150 / 75 = step 18.
    return c.stepTime + (time - c.songTime) / c.stepCrochet;
}

double Conductor::getStepRounded(double time) {
    const TempoChange c = getBPMFromSeconds(time);
    return c.stepTime + std::floor(time - c.songTime) / c.stepCrochet;
}

double Conductor::getBeat(double time) { return getStep(time) * 0.25; }

// Step 18 is beat 4.5, which gives 4.
int32_t Conductor::getBeatRounded(double time) { return rt::toInt(std::floor(getStepRounded(time) * 0.25)); }

// Adding a half before the floor rounds to the nearest row: beat 1.26 is row 60.48 and gives 60.
int32_t Conductor::beatToRow(double beat) { return rt::toInt(std::floor(ROWS_PER_BEAT * beat + 0.5)); }

double Conductor::rowToBeat(int32_t row) { return static_cast<double>(row) / ROWS_PER_BEAT; }

// The time is in milliseconds, as getBeat takes it.
int32_t Conductor::secsToRow(double time) { return rt::toInt(std::floor(ROWS_PER_BEAT * getBeat(time) + 0.5)); }

std::string Conductor::judgeNote(const rt::Ref<rt::Object>&, double diff) {
    // Narrowest window first: the first one that holds diff wins, so a wider one placed earlier
    // would hide those after it. They are read on each call, so a changed setting counts from the
    // next judgement.
    const int32_t windows[] = {ClientPrefs::sickWindow, ClientPrefs::goodWindow, ClientPrefs::badWindow};
    const char* const names[] = {"sick", "good", "bad"};
    for (int i = 0; i < 3; ++i)
        if (diff <= windows[i]) return names[i];
    return "shit";
}

PX_REGISTER(Conductor, "Conductor") {
    using C = Conductor;
    r.staticOnly();
    r.staticField("bpm", &C::bpm);
    r.staticField("crochet", &C::crochet);
    r.staticField("stepCrochet", &C::stepCrochet);
    r.staticField("songPosition", &C::songPosition);
    r.staticField("lastSongPos", &C::lastSongPos);
    r.staticField("offset", &C::offset);
    r.staticField("safeZoneOffset", &C::safeZoneOffset);
    r.staticField("bpmChangeMap", &C::bpmChangeMap);
    r.staticField("ROWS_PER_BEAT", &C::ROWS_PER_BEAT);
    r.staticField("BEATS_PER_MEASURE", &C::BEATS_PER_MEASURE);
    r.staticField("ROWS_PER_MEASURE", &C::ROWS_PER_MEASURE);
    r.staticField("MAX_NOTE_ROW", &C::MAX_NOTE_ROW);
    r.staticMethod("changeBPM", &C::changeBPM);
    r.staticMethod("mapBPMChanges", &C::mapBPMChanges);
    r.staticMethod("getBPMFromSeconds", &C::getBPMFromSeconds);
    r.staticMethod("getStep", &C::getStep);
    r.staticMethod("getStepRounded", &C::getStepRounded);
    r.staticMethod("getBeat", &C::getBeat);
    r.staticMethod("getBeatRounded", &C::getBeatRounded);
    r.staticMethod("beatToRow", &C::beatToRow);
    r.staticMethod("rowToBeat", &C::rowToBeat);
    r.staticMethod("secsToRow", &C::secsToRow);
    // The default for diff is given again because a function pointer carries no default arguments.
    r.staticMethod("judgeNote", &C::judgeNote, {rt::Dynamic(0)});
}
