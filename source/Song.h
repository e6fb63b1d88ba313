#pragma once
// A song's chart as the game holds it (`PlayState.SONG`), and its reader.
//
// The chart file is {"song": record}. The record is typed; keys whose
// absence means something stay absent: `events` (null: the older layout,
// events still among the notes), `arrowSkin`, `splashSkin`, `stage`,
// `player3` and `gfVersion` (nullopt). A key present with null counts as
// absent. Keys the record does not know are dropped.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class Section;

class Song : public rt::Object {
    PX_CLASS(Song, rt::Object)
public:
    // A chart made in code: voices on, speed 1, "bf" against "dad" with
    // "gf" as companion, the other fields empty.
    Song(std::string song, rt::Ref<rt::Array> notes, double bpm);
    explicit Song(rt::EmptyInit) noexcept : rt::Object(rt::EmptyInit{}) {}

    std::string song;
    // Section records in time order; never null once made or read.
    rt::Ref<rt::Array> notes;
    // Rows [time ms, [[name, value1, value2], ...]].
    rt::Ref<rt::Array> events;
    double bpm = 0;
    bool needsVoices = false;
    std::optional<std::string> arrowSkin;
    std::optional<std::string> splashSkin;
    double speed = 0;
    std::optional<std::string> stage;
    std::string player1;
    std::string player2;
    std::optional<std::string> player3;
    std::optional<std::string> gfVersion;
    bool validScore = false;

    // The tempos a song can play at, in beats a minute: finite and at least
    // one beat a minute (below that the countdown alone outlasts any song,
    // and at 0 the clock never reaches the start).
    static constexpr double kMinTempo = 1;
    static bool usableTempo(double bpm);

    // The section at `index`, or null when there is none there or the entry
    // is not a section record (scripts can put anything in `notes`).
    rt::Ref<Section> section(int32_t index) const;

    // Reads "data/<folder>/<chart>.json" (both names lower-cased, spaces as
    // "-"): the current mod folder, then "mods/", then the assets. Anything
    // after the last "}" is cut off. Chooses the stage's asset folder unless
    // the chart is "events", and upgrades the older layout. A missing file,
    // a name leaving the game folders and a file without a "song" record
    // raise the same rt::Error naming the file, as does a chart whose tempo
    // is not usableTempo(); bad JSON raises rt::JsonError naming it. A chart
    // without a "notes" list plays without notes, with a trace naming it.
    static rt::Ref<Song> loadFromJson(const std::string& jsonInput, const std::string& folder);
    // The "song" record of a chart text, with `validScore` set to true.
    static rt::Ref<Song> parseJSONshit(const std::string& rawJson);
    // Older layout, in place: "player3" becomes `gfVersion`, and without
    // `events` the lane -1 rows of every section move out into `events`.
    static void onLoadJson(const rt::Ref<Song>& songJson);
};
