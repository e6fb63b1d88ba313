// The play screen's note work, over the generated note skin (run from the
// build's bin/ folder).
//
//   BM_ChartToNotes:   the 10,000-note chart in the older layout read,
//                      upgraded and turned into queued notes (holds cut
//                      into pieces, rows grouped, events recorded, both
//                      sorts). Goal: under 50 ms in all.
//   BM_ChartReadOnly:  baseline: the same chart read and upgraded alone.
//   BM_NotePass:       one frame of 2,000 live notes at 240 fps: each
//                      note's own step, then the play screen's pass
//                      (placement, sustain clipping, removal checks).
//                      Goal: well under the 4.17 ms frame.
//   BM_NotesStepOnly:  baseline: the same notes' own step alone.
//
// BM_ChartToNotes in instructions (callgrind, the timed part of one
// iteration, averaged over four): 498 M before this round, 461 M with a
// skin's frames checked once per chart instead of once per note, 371 M with
// the colour shader made when a note is first drawn or asked for, 358 M with
// the kept frame indices found by slot instead of a hashed prefix. On the
// shared machine (load about 20 on 8 cores) that was 319 ms wall / 171 ms
// CPU (median) before and 172 ms / 125 ms after; BM_ChartReadOnly 5-9 ms,
// about 22 M instructions, unchanged. The goal of 50 ms is not met. Of the
// 358 M: the notes' clips 120 M (the controller's add, its clip object and
// string-keyed map entry, 82 M; the game's per-clip frame lists 30 M), the
// sprite constructor 82 M, the first frame copy in set_frames 51 M, clip
// plays 15 M, the chart read 22 M; types, row maps and sorts about 16 M.
//
// Later round, on the slower shared machine of this day (not the one the
// figures above come from; load 5-10 on 8 cores), both builds run back to
// back: generateSong of one iteration 311 M instructions before, 265 M with
// a skin's clip frame lists kept once and shared by every note (a clip
// copies its list before any change), 241 M with each note's clips made
// only when first reached (the table holds kept patterns until then; a
// note plays one or two of its 4 or 12), 220 M with the patterns given to
// a note's controller as one set. BM_ChartToNotes 100 ms median before,
// 38 ms after (goal met); BM_ChartReadOnly beside it 4.3 ms before and
// 1.7 ms after: the read itself is unchanged, it runs on a heap the notes
// left less cut up. Of the 220 M: the notes' constructors 184 M, in them
// the sprite constructor 77 M, set_frames 50 M (mostly the first frame
// copy), clip plays 22 M (6 M of it making the clips played, the rest the
// frame copy), loadNoteAnims 12 M (the set 8 M); the rest of the loop (rows,
// maps, events, sorts) 36 M. A second back-to-back pair under heavier load:
// BM_ChartToNotes 142 ms before, 48 ms after; BM_NotePass 755 us before,
// 443 us after, beside BM_NotesStepOnly 495 us and 220 us (the notes' own
// step is quicker with fewer heap objects between them; the pass on top of
// it, 260 us and 223 us, is no slower).
//
// With the sprites' own points made only when first asked for and the
// frame copy's size and offset held inline (the same day, landed together
// with the clips above): generateSong of one iteration 153 M instructions;
// on a quiet machine BM_ChartToNotes 35-36 ms (three runs of five),
// BM_ChartReadOnly 1.7-2.9 ms beside it, BM_NotePass 0.37 ms beside
// BM_NotesStepOnly 0.19 ms.
#include "AllocationCounter.h"
#include "OlderChart.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/group/PxTypedGroup.h"
#include "platform/assets/AssetLibrary.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StrumNote.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

constexpr double kStep = 1.0 / 240;

struct Content {
    bool ready = false;
    Content() {
        rt::setTraceSink([](std::string_view) {});
        for (const char* name : {"default", "shared", "songs", "videos"}) platform::assets::loadLibrary(name, "./");
        ClientPrefs::staticInit();
        // As the game runs: one bitmap cache, and skins stay cached.
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxGraphic::defaultPersist = true;
        PxG::width = 1280;
        PxG::height = 720;
        Conductor::safeZoneOffset = 166.67;
        ready = Paths::getSparrowAtlas(std::string("NOTE_assets")) != nullptr;
    }
};

Content& content() {
    static Content c;
    return c;
}

// The chart as a mod's file, removed when done.
class ModChart {
public:
    ModChart() {
        std::filesystem::create_directories(path_.parent_path());
        std::ofstream(path_, std::ios::binary) << bench::olderChart();
    }
    ~ModChart() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        std::filesystem::remove(path_.parent_path(), ec);
    }

private:
    std::filesystem::path path_ = "mods/data/bench-song/bench-song.json";
};

// A bare play screen with both strum lines; no event fires (the clock is
// far before the song).
rt::Ref<PlayState> screenFor(const rt::Ref<Song>& song) {
    PlayState::SONG = song;
    auto screen = rt::make<PlayState>();
    screen->skipArrowStartTween = true;
    screen->strumLine = rt::make<PxSprite>(PlayState::STRUM_X, 50);
    screen->strumLineNotes = rt::make<PxTypedGroup<StrumNote>>();
    screen->opponentStrums = rt::make<PxTypedGroup<StrumNote>>();
    screen->playerStrums = rt::make<PxTypedGroup<StrumNote>>();
    screen->generateStaticArrows(0);
    screen->generateStaticArrows(1);
    Conductor::songPosition = -std::numeric_limits<double>::infinity();
    screen->generateSong(song->song);
    return screen;
}

void BM_ChartToNotes(benchmark::State& state) {
    if (!content().ready) {
        state.SkipWithError("no generated note skin (run from bin/)");
        return;
    }
    ModChart chart;
    for (auto _ : state) {
        rt::Ref<Song> song = Song::loadFromJson("Bench Song", "Bench Song");
        rt::Ref<PlayState> screen = screenFor(song);
        benchmark::DoNotOptimize(screen->unspawnNotes->length());
        state.PauseTiming();
        screen->destroy();
        screen = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChartToNotes)->Unit(benchmark::kMillisecond);

void BM_ChartReadOnly(benchmark::State& state) {
    ModChart chart;
    for (auto _ : state) benchmark::DoNotOptimize(Song::loadFromJson("Bench Song", "Bench Song"));
}
BENCHMARK(BM_ChartReadOnly)->Unit(benchmark::kMillisecond);

// 2,000 live notes ahead of the receptors: the first notes of the dense
// chart, its holds included, all spawned. The clock stands still, so none
// is removed and the work is the same every frame.
struct LiveNotes {
    rt::Ref<PlayState> screen;
    ModChart chart;
    LiveNotes() {
        screen = screenFor(Song::loadFromJson("Bench Song", "Bench Song"));
        Conductor::songPosition = 0;
        while (screen->notes->length < 2000 && !screen->unspawnNotes->items.empty()) {
            screen->notes->insert(0, dynamic_cast<Note*>(screen->unspawnNotes->items.front().asObject()));
            screen->unspawnNotes->items.erase(screen->unspawnNotes->items.begin());
        }
    }
};

LiveNotes& live() {
    static LiveNotes l;
    return l;
}

void BM_NotePass(benchmark::State& state) {
    if (!content().ready) {
        state.SkipWithError("no generated note skin (run from bin/)");
        return;
    }
    PlayState& s = *live().screen;
    const double beat = 60 / PlayState::SONG->bpm * 1000;
    bench::measure(state, [&] {
        s.notes->update(kStep);
        s.notes->forEachAlive([&](Note* note) { s.updateNote(note, beat); });
    });
    state.counters["notes"] = s.notes->length;
}
BENCHMARK(BM_NotePass)->Unit(benchmark::kMicrosecond);

void BM_NotesStepOnly(benchmark::State& state) {
    if (!content().ready) {
        state.SkipWithError("no generated note skin (run from bin/)");
        return;
    }
    PlayState& s = *live().screen;
    bench::measure(state, [&] { s.notes->update(kStep); });
    state.counters["notes"] = s.notes->length;
}
BENCHMARK(BM_NotesStepOnly)->Unit(benchmark::kMicrosecond);

} // namespace
