// Charts come from mods: a broken or hostile chart ends in an error naming
// the file, never a crash or a hang, and whatever loads can be timed,
// played through the tempo map, turned into notes by the play screen and
// written back by the chart editor.
#include "ChartFuzz.h"

#include "runtime/Json.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("assets/data/fuzz/fuzz-hard.json", data, size);
    rt::Ref<Song> song;
    chartfuzz::readNamingErrors("data/fuzz/fuzz-hard.json", [&] { song = Song::loadFromJson("Fuzz-Hard", "Fuzz"); });
    if (!song) return 0;
    Conductor::changeBPM(song->bpm);
    Conductor::mapBPMChanges(song);
    for (double t : {-1000.0, 0.0, 1234.5, 1e9}) {
        (void)Conductor::getStepRounded(t);
        (void)Conductor::secsToRow(t);
    }
    {
        // Notes only: the clock far before any event, so none fires on a
        // screen that has no stage.
        const double position = Conductor::songPosition;
        Conductor::songPosition = -std::numeric_limits<double>::infinity();
        PlayState::SONG = song;
        auto screen = rt::make<PlayState>();
        screen->generateSong(song->song);
        screen->KillNotes();
        screen->destroy();
        PlayState::SONG = nullptr;
        Conductor::songPosition = position;
    }
    try {
        (void)rt::Json::stringify(rt::newAnon({{"song", rt::Dynamic(song)}}), "\t");
    } catch (const rt::Error&) {
        // Rows nested near the reader's limit can pass it once wrapped.
    }
    return 0;
}
