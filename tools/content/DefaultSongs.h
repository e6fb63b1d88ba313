#pragma once
// The default songs, by the tempo and length of their music. Everything
// generated for a song (its music, its charts, the week that lists it)
// reads this one table, so the charts fit the music.
namespace content {

struct DefaultSong {
    const char* name;  // shown name; its song key is lower case with "-" for spaces
    const char* key;
    double bpm;        // tempo at the start
    int sections;      // length in sections of 16 steps
    int changeSection; // the section the tempo changes in, or -1
    double changedBpm; // tempo from that section on
    const char* week;  // the default week that lists it
};

inline constexpr DefaultSong kDefaultSongs[] = {
    {"Tutorial", "tutorial", 100, 16, -1, 0, "week1"},
    {"Morning Lane", "morning-lane", 120, 24, -1, 0, "week1"},
    {"Copper Wire", "copper-wire", 150, 32, 16, 180, "week1"},
    // The second week's one short song, unlocked by the first week.
    {"Ember Road", "ember-road", 140, 8, -1, 0, "week2"},
};

// Difficulties a chart is written for, with their chart file suffixes.
struct ChartDifficulty {
    const char* name;
    const char* suffix;
};
inline constexpr ChartDifficulty kChartDifficulties[] = {{"Easy", "-easy"}, {"Normal", ""}, {"Hard", "-hard"}};

// One step's length in ms at a tempo.
inline double stepMs(double bpm) { return 60 / bpm * 1000 / 4; }

// The tempo of a section.
inline double sectionBpm(const DefaultSong& song, int section) {
    return song.changeSection >= 0 && section >= song.changeSection ? song.changedBpm : song.bpm;
}

// Where a section starts, ms from the start of the song; `song.sections`
// gives the length of the whole song.
inline double sectionStartMs(const DefaultSong& song, int section) {
    double ms = 0;
    for (int i = 0; i < section; ++i) ms += 16 * stepMs(sectionBpm(song, i));
    return ms;
}

} // namespace content
