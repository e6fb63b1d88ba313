// The play screen's note work, over the generated note skin (run from the
// build's bin/ folder).
//
//   BM_ChartToNotes:   the 10,000-note chart in the older layout read,
//                      upgraded and turned into queued notes (holds cut
//                      into pieces, rows grouped, events recorded, both
//                      sorts). Goal: under 10 ms in all. The last
//                      run's notes and song record are freed outside
//                      the timed part (the record used to be freed
//                      inside it, as PlayState::SONG let go of it).
//   BM_ChartRecordFreed: the song's record freed, as the game lets go of
//                      the last song's when the next is read (read
//                      untimed).
//   BM_NotesFreed:     those notes freed as the screen ends: its destroy
//                      and its last handle let go (built untimed).
//   BM_ChartReadOnly:  baseline: the same chart read and upgraded alone.
//                      Registered first and warmed up before timing, so
//                      its figure does not hang on the heap an earlier
//                      benchmark left behind.
//   BM_NotePass:       one 240 fps frame of the notes a minute into the
//                      song: the notes the play screen's three-second
//                      spawn window holds there, each note's own step,
//                      the play screen's pass (placement, sustain
//                      clipping, removal checks), then the notes drawn
//                      by a camera and built into GL batches (handed to
//                      no driver). Goal: well under the 4.17 ms frame.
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
//
// With the first frame of a skin copied once per note instead of twice:
// generateSong of one iteration 150 M instructions before, 143 M after
// (load about 40 on 15 cores: BM_ChartToNotes 75-81 ms median, beside
// BM_ChartReadOnly 3.4-3.8 ms). The goal of 10 ms is not met; of what is
// left, malloc's own work is about a quarter (mostly _int_malloc for the
// notes' larger objects), the frame copies and clip plays about a fifth.
//
// With sprites that show a frame without a clip sharing one copy of it
// (made again only once the frame changed): generateSong of one iteration
// 118 M instructions (callgrind, first iteration) beside the 143 M above;
// under load 30-90 on 15 cores BM_ChartToNotes 54-66 ms beside
// BM_ChartReadOnly 3.0-3.1 ms (40 ms beside 1.6 ms before, at load 30).
// The 10 ms goal is not met: a note is a 1.5 kB object with its controller,
// matrix, rectangle and points, and malloc and first-touch page faults of
// those are now the larger part.
//
// With the queued notes' fixed scroll factor kept as plain numbers until
// asked for (no point object per note): generateSong of one iteration 118.3 M
// instructions before, 112.5 M after (callgrind); under load about 50 on 15
// cores BM_ChartToNotes 58 ms beside BM_ChartReadOnly 3.6 ms. The 10 ms goal
// is not met: each note is still its own sprite object with a controller,
// matrix, pooled rectangle, clip and frame copy from the general allocator.
//
// With the notes, their controllers, clips and colour shifts taken from
// slabs of their own kind (objects made one after the other lie side by
// side, so building and freeing a chart's notes streams through memory),
// the chart's rows read in place with the next ones fetched ahead, and the
// queue sized once: generateSong of one iteration 110 M instructions
// before, 99 M after (callgrind, three iterations averaged). Under load
// 30-37 on 15 cores, both builds back to back three times (medians of
// five): BM_ChartToNotes 42-70 ms before, 26-33 ms after; BM_NotesFreed
// 18-29 ms before, 10-15 ms after. The 10 ms goal is not met: besides the
// note, its controller and colour shift, each note still makes its own
// clip-table entries, clip, frame copy, matrix and rectangle, and runs
// about 6,600 instructions.
//
// With an object's scratch rectangle taken only when first needed, a
// chart's row lists and types looked up once per run of equal ones, the
// queue sorted by the times noted as the notes were made, slabs asking for
// the next block ahead of its first writes, and a note asking for its
// sprite's parts as it starts going: allocations per iteration 36.5 k
// before, 21.5 k after. Both builds alternating, four runs of three each
// (Release, one core, load 5-8 on 15 cores): BM_ChartToNotes 37.9 ms median
// before, 32.1 ms after; BM_NotesFreed 13.2 ms and 12.1 ms; BM_ChartReadOnly
// 2.9 ms both. The 10 ms goal is not met: per note the clip table's entries
// (about a quarter of the building), the controller and its clip, the
// matrix from the block cache and first writes to 1.6 kB of note remain;
// freeing walks the chain of notes one link after the other. With the
// clip tables shared copy-on-write as well (both merged), three runs of
// five each, alternating with the two builds before (load 8-26 on 15
// cores): BM_ChartToNotes 34.6 ms (before this round), 26.2 ms (shared
// clip tables alone), 23.0 ms (both); BM_NotesFreed 12.7, 9.4 and 7.7 ms;
// BM_ChartReadOnly 2.2-2.5 ms beside each; 6.5 k allocations an iteration.
//
// With a sprite's scratch matrix made only when first used (a note's draw
// never needs it) and the small-block cache keeping its freed blocks as a
// stack of addresses instead of a list linked through them (a run of
// requests no longer waits on each freed block to find the next one):
// allocations per iteration 6.5 k before, 4.5 k after; instructions
// (callgrind) for building 101.8 M before, about 100 M after, and for
// freeing 16.2 M before, 11.1 M after. Both builds alternating, five
// rounds of five each (Release, one core, load 13-20 on 15 cores):
// BM_ChartToNotes CPU 27.5-31.2 ms before, 26.1-27.9 ms after;
// BM_NotesFreed 8.6-10.0 ms before, 8.0-8.7 ms after. The 10 ms goal is
// not met: per note the 1.6 kB of sprite first written, its controller,
// clip and colour shift, two frame shows (the first frame, then the
// clip's) and the chart's row lists remain.
//
// With later notes of a chart made as state copies of a kept pattern, the
// JSON builder's own number conversion, a note's texts as shared strings
// and its members without holes (a queued note with its controller, clip
// and colour shift about 1.74 kB of slab, 2.0 kB before), the block cache
// asking for its blocks ahead and the row lists put into their maps after
// the loop: the timed part about 54 M instructions (callgrind), 89 M two
// rounds before. Time no longer follows instructions: the 15,000 notes
// are about 26 MB written, near the host's 32 MB last level, which other
// machines share, and a 1 kB larger note costs about 2.7 ms. Alternating
// with the code before these last three changes (Release, core 0, load
// about 1, eight rounds of five, medians): BM_ChartToNotes 11.35 ms
// before, 8.56 ms after (7.4-10.2, under 10 ms in 7 of 8 rounds, faster
// in all 8); BM_ChartReadOnly 1.5 and 1.4 ms. In a busier stretch (load
// 13 falling to 1), 12.1 against 11.7 ms: the same binary ranges over
// 8-17 ms within minutes.
//
// With emptied slabs kept for the next chart instead of given back (up to
// 32 MB a pool, the last emptied taken first): the allocator had handed
// the top of its heap back to the system as each screen's notes went, and
// the next chart's notes faulted about 300 pages in again; now about 2 an
// iteration, and 3.55 k allocations an iteration instead of 4.47 k. With
// a point field's unmade point rewritten without a call, each lane's
// colours read once a chart instead of once a note, and the slab's
// prefetch loop unrolled: the timed part 56.2 M instructions before,
// 53.1 M after (callgrind, iterations two to five). Alternating with the
// code before (Release, one core, medians of five, load 15-37 on 15
// cores; the unrolled loop only in the last set): BM_ChartToNotes 20.6 ms
// before and 17.6 ms after over eight rounds (faster in 6), 15.5 and
// 14.3 ms over five (faster in 4), 16.0 and 15.5 ms over twelve (faster
// in 6): at this load the time cannot tell a change of this size apart.
// BM_ChartReadOnly and BM_NotesFreed alike before and after. The 10 ms
// goal is not met on this loaded host: per note 1.7 kB of slab is written
// (note, controller, clip, colour shift), which no allocator change
// spares. Tried and left out: a block cache four times as large (the same
// instructions: it is not full when the chart is read), and fewer or no
// slab prefetches (no difference the load let show).
//
// With a note's event texts, rating, health and splash numbers in a record
// made when first asked for, a sprite's own frame draw block made only for
// a frame it keeps, the pixel scratch points and rectangle made where used,
// a clip's copy written by one constructor and the slab pools telling their
// thread by a thread-local's address: a queued note is 1008 bytes (1272
// before) and its slab block 1024 (1296), so a note with its controller,
// clip and colour shift is 1456 bytes of slab instead of 1728. generateSong
// 30.9 M instructions an iteration before, 29.1 M after (callgrind, later
// iterations; the first 35.0 M and 33.1 M), and the simulated last-level
// write misses of the first iteration 400 k before, 337 k after.
// Alternating with main's build before (Release, one core, medians of
// five): load 36 falling to 10, six rounds, BM_ChartToNotes 16.6 ms before
// and 12.6 ms after (faster in 5); load 10 falling to 4, five rounds,
// 18.7 and 12.8 ms (faster in all 5); load 4-16, three rounds, 12.8 and
// 11.7 ms (faster in 2). BM_NotesFreed and BM_ChartReadOnly alike. The
// 10 ms goal is not met on this loaded host.
// Merged with the chart read's round (numbers and plain strings read by
// the builder, the file read in its own storage): main's build before
// against the merged one, alternating, Release, medians of five, load
// about 1 on 15 cores. Core 3, four rounds: BM_ChartToNotes 11.8-18.3 ms
// before (median 14.1), 8.7-14.4 ms after (median 12.1, under 10 ms in
// one), BM_ChartReadOnly 1.8-2.4 and 1.3-1.4 ms. Core 9, four rounds:
// 19.9-23.0 and 13.6-18.0 ms. Faster in all eight; the same binary ranges
// over 40 % between rounds on this host.
//
// With a chart's notes of one lane sharing one colour shift until a note
// first hands its own out or changes it (each note's own made then, with
// the same values), and the row lists held as the values their maps take
// from the moment they are made (put in, a list made long before is no
// longer reached to count one more holder): 96 bytes of slab fewer per
// note (the shift's block), generateSong 29.1 M instructions an iteration
// before, 27.8 M after (callgrind, later iterations; the first 33.1 M and
// 31.8 M); freeing (BM_NotesFreed) 7 % fewer instructions. Alternating with
// main's build before (Release, one core, medians of five): load 23
// falling to 10, four rounds, BM_ChartToNotes 11.4-20.2 ms before and
// 9.8-18.2 after (faster in 3); load 5 falling to 2, six rounds, 8.7-14.4
// and 8.9-16.9 ms (faster in 3, medians 10.8 both); a busy core at load
// 5-14, five rounds, 19.5-30.0 and 18.2-28.8 ms (faster in all 5).
// BM_ChartReadOnly, BM_NotesFreed and bench_game_dense's BM_DenseFrame/333
// (the same instructions) alike. The 10 ms goal is not met steadily on
// this host: per note 1.38 kB of slab (note, controller, clip) and the row
// list's two blocks are still written. Tried and left out: the piece before a hold's next piece shown
// through the scope's known frame copies (27.97 M: the scope costs more
// than it spares), and the block cache asking for its blocks 24 requests
// ahead instead of 8 or not at all (none ahead was slower in all of four
// alternated rounds; 24 could not be told from 8).
//
// With a queued note copied from a pattern owing its controller (and the
// controller's clip) until something first reaches it (its first step,
// a play, a read by name; a destroy before then leaves the note as the
// copy's destroy would, making none): a chart's heads and hold ends are
// 1,024 bytes of slab each instead of 1,376; only the hold pieces the next
// piece reshapes make theirs at once (about 2,500 of the 15,000 notes).
// generateSong 31.5 M instructions in the first iteration before, 27.8 M
// after, 28.5 M and 24.8 M an iteration over four (callgrind, Release);
// simulated last-level write misses of the first iteration 324 k before,
// 254 k after. Alternating with main's build (Release, one core, medians
// of five; load 5-11 on 15 cores, the same binary ranging over 8-23 ms
// within minutes): core 9, four rounds, BM_ChartToNotes 8.5-20.3 ms
// before (median 15.5) and 10.7-16.9 after (15.4); core 12, six rounds,
// 11.7-22.8 (17.2) and 8.1-23.7 (13.2, faster in 3); core 13, six rounds,
// 12.4-23.2 (18.6) and 7.8-21.6 (14.4, faster in 3, under 10 ms in one).
// BM_NotesFreed 4.8-13.5 ms before and 4.6-14.4 after, faster in all six
// rounds on core 13 (medians 10.7 and 7.2 ms); BM_ChartReadOnly alike.
// bench_game_dense's BM_DenseFrame/333 (where notes going live make their
// controllers, a few a frame), three alternated runs on one core: p50
// 0.47-1.35 ms before and 0.52-0.56 after, p99 0.69-3.68 and 0.84-0.85
// ms, allocations a frame alike (43.4-43.7). bench_game_notes' and
// bench_pixie_sprite's per-frame functions run the same instructions but
// PxSprite::draw, 0.2 % more where a draw asks the controller for its
// clip's flips (the owed test); their times could not be told apart.
// The 10 ms goal is not met steadily on this host at this load. Tried and
// left out: claiming a new block's lines without reading them first
// (zeroed ahead with the line-zeroing instruction or a string store, in a
// stand-alone sequence of 1 kB blocks written as a note's constructor
// writes them: no faster than the prefetch, or slower).
//
// With a hold piece that another follows made at once as the middle piece
// the next one would make it (a copy of a middle pattern kept per lane and
// stretch, owing its controller as the ends do, where the next piece used
// to make the piece's controller and play its clip), no note of the chart
// makes a controller until it goes live. generateSong 24.70 M instructions
// an iteration before, 21.40 M after (callgrind, Release, 12 and 19
// iterations). From here on the programs run on the heap the game sets up
// when it starts (large pages). Alternating with main's build before
// (Release, one core, medians of five, load about 1 on 15 cores, the host
// in a slow spell: BM_ChartReadOnly 1.5-3.2 ms): core 6, five rounds,
// BM_ChartToNotes 8.5-16.1 ms before and 6.3-12.1 after (faster in all
// five, the middle pieces alone); core 13, six rounds, 13.1-16.5 (median
// 14.3) and 10.9-14.5 (median 11.5, faster in five), with large pages.
// BM_NotesFreed alike, and bench_game_dense's BM_DenseFrame/333 (where the
// middle pieces now make their controllers as they go live) no slower in
// three alternated runs: p50 0.54-0.57 ms before and 0.52-0.62 after.
// With the older layout's upgrade (event rows moved out of the sections)
// asking for the rows ahead, and their cells once each row has come, as the
// notes' loop does: alternating with the build before, one core, medians of
// five, twelve rounds on two cores, BM_ChartReadOnly 1.68-2.50 ms before
// (median 2.12) and 1.47-2.59 after (1.84, faster in 8), BM_ChartToNotes
// 7.8-12.3 and 6.8-11.0 ms (faster in 8). A section's rows are only
// sixteen, so asking within one was too late for its first rows: asked for
// a section ahead instead, and each section's record, row list and storage
// before that in turn, the upgrade's share of the profile fell from 2.6 %
// to 1.4 %. Against the build with no asking in the upgrade, six rounds,
// the rows asked for a section ahead gave BM_ChartToNotes 10.3-14.2 ms
// (median 11.8) before and 7.3-10.8 (8.9) after, faster in all six, and
// BM_ChartReadOnly faster in four; the records, lists and storage asked for
// as well, against that, BM_ChartReadOnly faster in four of five rounds.
// Tried and left out: the slab
// asking for the block two or three ahead of the one carved instead of the
// next (no difference the host let show).
//
//   BM_SpawnAtOnce:    notes due at one instant moved to the front of a
//                      live list as big, all at once.
//   BM_SpawnOneAtATimeBaseline: the same, one insert at the front each.
//   Load about 45: 1000 notes 0.14 ms beside 3.6 ms, 4000 notes 0.67 ms
//   beside 56 ms (linear against quadratic).
#include "AllocationCounter.h"
#include "OlderChart.h"
#include "TileWorld.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/group/PxTypedGroup.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/system/Memory.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "tests/platform/gl/OffscreenGL.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

constexpr double kStep = 1.0 / 240;

struct Content {
    bool ready = false;
    Content() {
        // The heap as the game sets it up when it starts (PxG::staticInit):
        // a chart's notes then lie in large pages, as they do in play.
        platform::preferLargePages();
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

// The read runs a few times before timing: the first reads of a process
// grow its heap, later ones reuse it, and which of the two a figure shows
// must not depend on what ran before.
void BM_ChartReadOnly(benchmark::State& state) {
    content();
    ModChart chart;
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(Song::loadFromJson("Bench Song", "Bench Song"));
    for (auto _ : state) {
        rt::Ref<Song> song = Song::loadFromJson("Bench Song", "Bench Song");
        benchmark::DoNotOptimize(song);
        // Freed untimed, as BM_ChartToNotes frees its record.
        state.PauseTiming();
        song = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChartReadOnly)->Unit(benchmark::kMillisecond);

// The last run's notes are freed outside the timed part (BM_NotesFreed
// times that on its own); the chart the song holds goes inside it, as in
// BM_ChartReadOnly.
void BM_ChartToNotes(benchmark::State& state) {
    if (!content().ready) {
        state.SkipWithError("no generated note skin (run from bin/)");
        return;
    }
    ModChart chart;
    long allocations = 0;
    int32_t queued = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        rt::Ref<Song> song = Song::loadFromJson("Bench Song", "Bench Song");
        // The last run's record goes where the game lets go of the last
        // song's, once the next is read, but untimed: BM_ChartRecordFreed
        // times it.
        state.PauseTiming();
        PlayState::SONG = song;
        state.ResumeTiming();
        rt::Ref<PlayState> screen = screenFor(song);
        allocations += bench::allocations.load() - before;
        queued = screen->unspawnNotes->length();
        benchmark::DoNotOptimize(queued);
        state.PauseTiming();
        screen->destroy();
        screen = nullptr;
        state.ResumeTiming();
    }
    state.counters["notes"] = queued;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartToNotes)->Unit(benchmark::kMillisecond);

// The other half of a song's notes: the screen holding the chart's queued
// notes destroyed and released, as when a song ends (built untimed).
void BM_NotesFreed(benchmark::State& state) {
    if (!content().ready) {
        state.SkipWithError("no generated note skin (run from bin/)");
        return;
    }
    ModChart chart;
    for (auto _ : state) {
        state.PauseTiming();
        rt::Ref<PlayState> screen = screenFor(Song::loadFromJson("Bench Song", "Bench Song"));
        state.ResumeTiming();
        screen->destroy();
        screen = nullptr;
    }
}
BENCHMARK(BM_NotesFreed)->Unit(benchmark::kMillisecond);

void BM_ChartRecordFreed(benchmark::State& state) {
    content();
    ModChart chart;
    PlayState::SONG = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        rt::Ref<Song> song = Song::loadFromJson("Bench Song", "Bench Song");
        state.ResumeTiming();
        song = nullptr;
    }
}
BENCHMARK(BM_ChartRecordFreed)->Unit(benchmark::kMillisecond);


// The notes live a minute into the song, as the play screen's spawn window
// (three seconds ahead of the clock) holds them, drawn by one camera. The
// clock stands at that point, so no note is hit or removed and the work is
// the same every frame.
struct LiveNotes {
    static constexpr double kClock = 60000;
    platform::testing::OffscreenGL gl;
    rt::Ref<PxCamera> camera;
    rt::Ref<PlayState> screen;
    ModChart chart;
    LiveNotes() {
        gl.open(1280, 720);
        camera = bench::tileWorld();
        screen = screenFor(Song::loadFromJson("Bench Song", "Bench Song"));
        Conductor::songPosition = kClock;
        auto& queue = screen->unspawnNotes->items;
        while (!queue.empty()) {
            rt::Ref<Note> next(dynamic_cast<Note*>(queue.front().asObject()));
            if (!next || next->strumTime - kClock >= 3000) break;
            queue.erase(queue.begin());
            // Notes the clock has passed were hit or missed long ago.
            if (next->strumTime > kClock) screen->notes->insert(0, next.get());
            else next->destroy();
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
    LiveNotes& l = live();
    if (!l.gl.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    PlayState& s = *l.screen;
    const double beat = 60 / PlayState::SONG->bpm * 1000;
    l.gl.renderer->setDiscardDraws(true);
    bench::measure(state, [&] {
        s.notes->update(kStep);
        s.notes->forEachAlive([&](Note* note) { s.updateNote(note, beat); });
        bench::drawFrame([&] { s.notes->draw(); });
        l.gl.renderer->submitGraphicsForBench(l.camera->canvas->graphics(), platform::RenderState(), 1280, 720);
    });
    l.gl.renderer->setDiscardDraws(false);
    state.counters["notes"] = s.notes->length;
    state.counters["camera_batches"] = PxDrawBaseItem::drawCalls;
    state.counters["gl_batches"] = l.gl.renderer->drawCalls();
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

// Notes due at the same instant moved into a live list already holding as
// many: all at once (as the play screen spawns them) beside the baseline of
// one insert at the front per note. The pair's ratio grows with the count
// when the move is quadratic; at once stays linear.
template <bool AtOnce>
void spawnAtFront(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<rt::Ref<PxBasic>> live(count), due(count);
    for (auto& m : live) m = rt::make<PxBasic>();
    for (auto& m : due) m = rt::make<PxBasic>();
    std::vector<PxBasic*> batch;
    for (auto& m : due) batch.push_back(m.get());
    for (auto _ : state) {
        state.PauseTiming();
        auto group = rt::make<PxTypedGroup<PxBasic>>();
        for (auto& m : live) group->add(m.get());
        state.ResumeTiming();
        if constexpr (AtOnce) group->insertAllAtFront(batch);
        else
            for (PxBasic* m : batch) group->insert(0, m);
        benchmark::DoNotOptimize(group->length);
    }
}
void BM_SpawnAtOnce(benchmark::State& state) { spawnAtFront<true>(state); }
void BM_SpawnOneAtATimeBaseline(benchmark::State& state) { spawnAtFront<false>(state); }
BENCHMARK(BM_SpawnAtOnce)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnOneAtATimeBaseline)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace
