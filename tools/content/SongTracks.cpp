// The default songs' music: an instrumental (a kick on every beat, a tick
// on the off-beats, a bass note and a chord per half section) and a vocal
// line (a short tone on every eighth), both on the song's own tempo map
// (DefaultSongs.h), so the charts' notes fall on the music's beats.
#include "Families.h"

#include "DefaultSongs.h"
#include "Sound.h"

#include <cmath>
#include <string>

namespace content {

namespace {

double semitones(double hz, int steps) { return hz * std::pow(2.0, steps / 12.0); }

// Chord roots, a bar each, in A minor: A, F, C, G.
constexpr int kRoots[] = {0, -4, 3, -2};
// The vocal line's notes, in semitones over A4.
constexpr int kTune[] = {0, 3, 5, 7, 10, 7, 5, 3, 0, -2, 0, 3, 7, 5, 3, -2};

// Calls f(time in s, step in the section, section) for every step of the song.
template <class F>
void eachStep(const DefaultSong& song, F&& f) {
    for (int section = 0; section < song.sections; ++section) {
        const double start = sectionStartMs(song, section) / 1000, step = stepMs(sectionBpm(song, section)) / 1000;
        for (int s = 0; s < 16; ++s) f(start + s * step, s, section);
    }
}

// Samples of a track: the song and one second after it.
size_t trackLength(const DefaultSong& song) {
    return size_t((sectionStartMs(song, song.sections) / 1000 + 1) * sound::kRate);
}

sound::Pcm instrumental(const DefaultSong& song) {
    sound::Pcm pcm;
    eachStep(song, [&](double t, int step, int section) {
        if (step % 4 == 0) sound::addNote(pcm, t, 55, 0.2, 0.7);
        if (step % 4 == 2) sound::addNote(pcm, t, 3520, 0.03, 0.06);
        if (step % 8 == 0) {
            const int root = kRoots[(section * 2 + step / 8) % 4];
            sound::addNote(pcm, t, semitones(110, root), 0.6, 0.35);
            for (int third : {0, 3, 7}) sound::addNote(pcm, t, semitones(220, root + third), 0.5, 0.08);
        }
    });
    // The last section rings out for a second.
    pcm.resize(trackLength(song), 0.0);
    return pcm;
}

sound::Pcm vocals(const DefaultSong& song) {
    sound::Pcm pcm;
    int note = 0;
    eachStep(song, [&](double t, int step, int section) {
        if (step % 2 != 0 || section == song.sections - 1) return;
        sound::addNote(pcm, t, semitones(440, kTune[note++ % 16]), 0.14, 0.25);
    });
    // As long as the instrumental, so both tracks end together.
    pcm.resize(trackLength(song), 0.0);
    return pcm;
}

} // namespace

// The chart editor's own song, the one its default chart "Test" plays:
// music only, no chart and no week.
constexpr DefaultSong kEditorTestSong = {"Test", "test", 150, 4, -1, 0, ""};

void songTracks(Output& out) {
    auto write = [&out](const DefaultSong& song) {
        const std::string folder = std::string("songs/") + song.key + "/";
        out.write(folder + "Inst.ogg", sound::encodeMono(instrumental(song)));
        out.write(folder + "Voices.ogg", sound::encodeMono(vocals(song)));
    };
    for (const DefaultSong& song : kDefaultSongs) write(song);
    write(kEditorTestSong);
}

} // namespace content
