#pragma once
// The one song clock of the game, static only: the song position that the
// playing state writes every frame, the tempo with its beat and step
// lengths, the tempo map of the current chart and the timing judgement.
// Every time is in milliseconds from the start of the song; a step is a
// quarter of a beat.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

class Song;

// One entry of the tempo map: from `stepTime` steps (`songTime` ms) on,
// the song runs at `bpm`. A plain value, so reading the map every frame
// allocates nothing; scripts see entries as objects with these four fields.
struct TempoChange {
    int32_t stepTime = 0;
    double songTime = 0;
    double bpm = 0;
    double stepCrochet = 0;

    bool operator==(const TempoChange&) const = default;
};

namespace rt {
template <>
struct Conv<TempoChange> {
    static Dynamic to(const TempoChange& c);
    static TempoChange from(const Dynamic& v);
};
} // namespace rt

class Conductor : public rt::Object {
    PX_CLASS(Conductor, rt::Object)
public:
    static double bpm;
    static double crochet;     // one beat, ms
    static double stepCrochet; // one step, ms
    static double songPosition;
    static double lastSongPos;
    static double offset;
    // Half the hit window, ms; from ClientPrefs::safeFrames by staticInit
    // and again by gameplay's set-up once the settings are loaded.
    static double safeZoneOffset;
    // In chart order, which is also song-time order; replaced, never patched.
    static std::vector<TempoChange> bpmChangeMap;

    static int32_t ROWS_PER_BEAT;
    static int32_t BEATS_PER_MEASURE;
    static int32_t ROWS_PER_MEASURE;
    static int32_t MAX_NOTE_ROW;

    // Start-up work that reads the settings: runs from the entry point's
    // ordered list after ClientPrefs.
    static void staticInit();

    // Sets the tempo and the beat and step lengths; the map is untouched.
    static void changeBPM(double newBpm);
    // Rebuilds the map from the chart's sections. A section that changes
    // the tempo without a usable "bpm" (absent, zero, negative or not a
    // number) adds no entry, so no time in the map becomes endless.
    static void mapBPMChanges(const rt::Ref<Song>& song);
    // The last entry at or before `time`; before the first one, the start
    // of the song at the current tempo.
    static TempoChange getBPMFromSeconds(double time);
    static double getStep(double time);
    // Whole milliseconds since the entry, divided by its step length: a
    // fraction of a step stays.
    static double getStepRounded(double time);
    static double getBeat(double time);
    static int32_t getBeatRounded(double time);
    static int32_t beatToRow(double beat);
    static double rowToBeat(int32_t row);
    static int32_t secsToRow(double time);
    // "sick", "good" or "bad" for the first window of the settings that
    // holds `diff` (bounds included), else "shit". The note is not read and
    // `diff` is taken as given, so callers pass the absolute difference.
    static std::string judgeNote(const rt::Ref<rt::Object>& note, double diff = 0);

private:
    Conductor() = default;
};
