// The whole play screen on a dense chart (run from the build's bin/ folder):
// the stage and its props, the three characters, the HUD, both sides
// playing (the bot hits the player's notes, the opponent its own), the
// judgement and combo pop-ups of every hit, and a script whose onUpdate
// reads and writes a property, each frame stepped and rendered by GL at
// 250 frames a second (batches built and counted, not handed to the
// driver, whose software rasteriser would otherwise do its pixel work on
// this thread).
//
//   BM_DenseFrame/333: each side's notes 3 ms apart, so the player hits 333
//                      notes a second and about 2,000 notes are live.
//                      Goal: p99 of a frame's CPU time under 1 ms, and the
//                      camera draw items and GL batches the same as at 33.
//   BM_DenseFrame/33:  the same at a tenth of the rate.
//   BM_DenseFrame/0:   baseline: the same screen, stage, characters and
//                      script with no notes at all.
//
// Every benchmark is one run of 2,000 frames (8 s of the song, from 6 s
// in); the counters give the frame CPU time's median, p99 and worst, the
// mean camera draw items and GL batches a frame, the allocations a frame
// makes, and the notes live at the end. The frame is the stage's step and
// draw: the audio pump before it, where the silent output these runs use
// mixes and decodes on the game's thread what a sound device mixes and
// decodes on its own, is timed apart (audio_p99_ms), and with the frame
// (with_audio_p99_ms, the figure earlier rounds below give as p99).
//
// With fades that only count their clock while their start delay lasts
// (a dense song keeps over a thousand pop-up fades waiting at once) and
// faded pop-up sprites made afresh in their own memory, Release, five runs
// of each build back to back under load 30-37 on 15 cores: BM_DenseFrame/333
// p50 1.23 -> 0.83 ms, p99 2.70 -> 1.28 ms (medians of the runs); draw items
// and GL batches unchanged (24 and 26 a frame, as at /33). The 1 ms goal is
// met on the quieter runs only (p99 0.91 ms at best): what is left is the
// notes' and pop-ups' own steps and draws, spread over memory that a loaded
// machine's caches do not keep.
//
// With the note pass asking memory for the notes ahead, a colour shift set
// to the number it holds no longer moving the write count every note's
// batching answer rests on (each hit set the receptors' and splashes'
// colours again), and a drawn note no longer reading its swap's handle:
// Release, five runs of each build alternated on one core, load 6-7:
// BM_DenseFrame/333 p50 0.75 -> 0.65 ms, p99 1.43 -> 1.23 ms (0.95 at
// best), max unchanged (about 4 ms, the machine's); allocations a frame
// 243 -> 209; /33 and /0 unchanged (p50 0.06 and 0.013 ms). Under load
// 22-24 on 13 cores: p50 1.71 -> 1.60 ms, p99 3.15 -> 2.63 ms. What is
// left is the engine's own step and draw of each note and pop-up sprite
// (the groups' passes, the sprite's draw and its animation step) and the
// queue of notes to come shifting down whenever notes go live.
//
// With a note's per-frame fields side by side (asked for at three places
// instead of seven), the queue of notes to come (about 14,000 entries here)
// moved down as one block copy instead of one assignment per entry, the
// receptor's turn into radians worked out only when its direction changes,
// and a plain note known by its class without the general cast: Release,
// old and new alternated on one core. Load 13-19: BM_DenseFrame/333 p50
// 0.63 -> 0.60 ms, p99 1.02 -> 1.04 ms (the runs' p99 spread 0.86-1.10 in
// both). Load 5-12 (a slower hour): p50 1.26 -> 1.02 ms, p99 2.22 -> 2.10
// ms; /33 p50 0.102 -> 0.100 ms, /0 unchanged (0.015 ms); allocations a
// frame 188 -> 186. The slowest frames of a run are no different in what
// they do (notes going live, hits, beats, sections, pop-ups made) from the
// rest: they come in runs of neighbouring frames, as the machine's other
// work takes the caches. What is left is each note's and pop-up's own step
// and draw in the engine, and the lists of the play screen and its notes
// shifting each time a faded pop-up or a hit note leaves them.
//
// With notes drawing through one shared colour shader per set of values
// until something asks for their own (no shader made per note, no shader
// of another note compared per quad), and a note no camera would take
// passed over before its draw reaches its colour, frame, shader or swap:
// Release, five runs of each build alternated on one core, load 12-21:
// BM_DenseFrame/333 p50 1.86 -> 1.26 ms, p99 2.88 -> 2.68 ms, max 3.6 ->
// 3.2 ms (medians of the runs); allocations a frame 180.5 -> 122.5; draw
// items and GL batches unchanged (24.1 and 26.1); /33 p50 0.116 -> 0.115
// ms, allocations 20.3 -> 11.6; /0 unchanged (p50 0.028 ms). What is left
// in the notes is the sprite draw of those on screen. Most of the sprite
// draw's waits, as profiled, now fall on reading the camera list, of which
// every pop-up holds one of its own (notes read the group's shared one).
//
// With the after-images' fades sharing one options record, tweens making
// room for all their fields at once, the score line written into one kept
// buffer, and the HUD's clock digits and score characters laid out once
// as the HUD is built (a glyph first drawn mid-song cost about 1.2 ms in
// its frame): Release, runs of each build alternated on one core, load
// 5-7: allocations a frame 57.9 -> 42.2 (/33: 6.0 -> 4.0); p50 and p99
// within the host's drift (two series of eight: p99 0.94 -> 1.07 and 1.16
// -> 1.26 ms; a third, with each change left out in turn, put the old
// build last at 1.15 ms against 0.96-1.08).
// Tried and left out: sorting the live notes on each beat from their keys
// read once. Beat frames then cost no more than the rest (0.33 ms more
// before), but most of what they cost was the allocator sweeping its small
// freed blocks together, which the sort's large lists set off every 100
// frames; without them the sweep falls wherever a frame next asks for a
// large block (a fresh pop-up sprite, a camera's vertex list growing), in
// bigger batches: p99 no lower, and the worst frame 1.1 -> 2.4 ms.
//
// With each camera keeping its batches in their draw order from frame to
// frame (a pooled batch used to serve a larger batch than before, about
// 150 times in a run, its lists growing each time), the beat's sort of the
// live notes keeping its lists (five large blocks a beat, the beat frames
// the slowest of the run), and the allocator without its fast free lists
// (what it swept together at the next large request, at once, it now
// merges as blocks are freed): no large block is asked for in steady play
// but when the pop-ups' pool grows. Release, twelve runs of each build
// alternated on one core, load 7-12: BM_DenseFrame/333 p99 1.26 -> 1.11 ms
// (lower in 10 of 12), max 1.97 -> 1.43 ms, p50 0.82 -> 0.74 ms (medians
// of the runs; the host ran at half its quiet speed); allocations a frame
// 42.2 -> 42.1; draw items and GL batches unchanged (24.1 and 26.1); /33
// and /0 unchanged. With the host quiet (load 3-5), twenty runs of each:
// p99 0.77 -> 0.72 ms (lower in 13 of 20, under 1 ms in all), max 1.07 ->
// 0.89 ms, p50 0.467 -> 0.452 ms (lower in all 20); the allocator setting
// alone took the max from 1.68 to 1.00 ms and left the p99 as it was.
// Left: the clock text redrawn once a second (its
// outline is the text drawn seventeen times, then uploaded: about 0.4 ms
// more in 8 frames of a run), and the pop-ups' pool growing early on.
//
// With a text's outline passes blending each glyph over only its rows and
// columns inside the box, and black over black (where nearly every outline
// blend falls) read from the alphas blendOver gives, worked out once: the
// run's 25 text regenerations 26.3 M -> 14.9 M instructions (callgrind), the
// glyph blending in them 22.2 M -> 10.8 M; the 8 clock frames' excess over
// the run's other frames 0.34 -> 0.28 ms (medians of 8 alternated runs,
// load 25-34). p50, p99 and max within the host's drift (18 alternated runs
// on one core, load 18-28: p50 0.78-0.81 ms and p99 1.02-1.09 ms in both);
// allocations a frame unchanged (42.1). What the rest of a frame costs
// (perf, the measured frames): the sprite draw and the cameras' batching
// about 36 %, the groups' update pass and the sprites' step and clips about
// 22 %, the notes' own update, note pass and draw about 12 %, the tweens
// about 5 %, lists shifting as pop-ups and notes come and go about 5 %,
// the GL batch build about 5 %, hits and pop-ups made about 2 %; the
// clock's upload once a second about 0.17 ms more of its frame.
//
// With the note pass no longer taking a handle on every live note (a plain
// note's step holds one from its first call that may run game code) and a
// hit note's slot in the live list found four slots at a time (its hook's
// argument and the pass's test whether it is still live): callgrind over
// the run's frames, count-in included, 3.80 M -> 3.77 M instructions a
// frame, the play screen's own update 1.76 M -> 1.73 M. Release, twelve
// runs of each build alternated on one core, load 22-29: p50 0.96 -> 0.93
// ms, p99 1.43 -> 1.30 ms (lower in 8 of 12), max 1.84 -> 1.61 ms (medians
// of the runs; the runs' p99 spread 1.2-2.2 ms in both, so within the
// host's drift); draw items, GL batches and allocations unchanged. The
// frames are alike (beat, step and second frames cost what the rest do),
// so the p99 is the median plus the host's noise. Where a frame's
// instructions go (callgrind, a frame): the sprite draws and the groups'
// passes over the notes and pop-ups, about 2.2 M; the faded pop-ups
// leaving the play screen's list, each removal moving the group's three
// parallel lists of the 1,300 slots behind it (about 80 KB, five times a
// frame; 0.39 M as counted, by bytes moved); the queue of notes to come
// moving down as one block of 14,000 values (224 KB) whenever notes go
// live (0.2 M; left out in a trial, p50 0.618 -> 0.597 ms); each pop-up's
// insert first looking through the whole list for itself (36 K); the live
// list shifting handle by handle as notes go live at its front (40 K); the
// off-screen notes' test whether any camera takes them (177 K).
//
// The same with the sprite draw, step and group passes of this round and a
// splice no longer moving the group's named addresses (two of the three
// lists above): Release, five runs of each build alternated on one core,
// load under 1: p50 0.63-1.00 -> 0.55-0.86 ms, p99 1.07-1.58 -> 0.92-1.13
// ms (medians 1.25 -> 1.06 ms; under 1 ms in two of the five runs); draw
// items, GL batches and allocations unchanged.
//
// With the queue of notes to come leaving a gap at its front as notes go
// live (closed when anything next reads it, at once while anything else
// holds it) instead of moving 14,000 entries down each frame, a note's
// receptor turn and fade left as they are when unchanged, a hit note's
// slot looked for sixteen at a time, a falling pop-up's changing motion
// stepped in place, a note's on-screen question asked in place, a
// member's empty named addresses cleared in the pass, and the last shared
// colour shader found by its bits: instructions (callgrind) a frame
// 2.92 M -> 2.77 M with the engine's changes alone, and over the run
// 13.9 G -> 12.9 G with the play screen's alone. Merged with the smaller queued notes (a hit now makes the
// note's hit record: allocations a frame 42.1 -> 43.4-43.7), main's build
// before against the merged one, alternating, Release, core 3, load about
// 1, four runs each: BM_DenseFrame/333 p99 0.79-2.36 ms before (median
// 1.26), 0.72-1.12 ms after (median 0.82, under 1 ms in three of four);
// p50 0.50-0.58 and 0.48-0.52 ms; draw items and GL batches unchanged.
//
// Which frames are the slowest 1 % (callgrind, each measured frame's
// instructions recorded on its own): 86 of the 2,000, one every 23 (as
// 4,096 of the song's samples are used up), decode the song's next block
// inside platform::audio::pump, 0.65-0.93 M instructions more than the
// frames around them (+20-25 %); with a sound device this runs on the
// stream filler's thread, with the silent output this benchmark plays
// through, on the frame's. Then the 8 clock frames (the text made again
// and uploaded) and the 20 beat frames (the live notes' sort). With the
// beat's sort taking the run of notes already in order from the front and
// merging in only the few behind it (the note after a hit one is passed
// over in its frame and keeps its older y), the upload's premultiply eight
// channels at a time, notes going live moving the live list up as one
// block, and a group's search for a member sixteen slots at a time:
// instructions a frame, main before -> after, median 3.50 -> 3.43 M, p99
// 4.36 -> 4.26 M (an audio frame in both), worst 5.72 -> 5.23 M; beat
// frames 3.83 -> 3.45 M (now as the rest), clock frames 4.77 -> 4.29 M;
// the p99 of the frames that decode no audio 3.82 -> 3.60 M. Release,
// alternated on one core, twelve runs each, load 2.5-2.8: p50 0.488 ->
// 0.483 ms, p99 0.833 -> 0.819 ms (under 1 ms in 10 and 11 of 12), max
// 1.05 -> 1.16 ms, all within the host's drift; draw items and GL batches
// unchanged (24.1 and 26.1). Allocations a frame 43.44-43.94 in both: a
// note splash made afresh (about 500 allocations) when every splash is
// still playing, which the splashes' random frame rates (seeded anew each
// run) bring about zero to two times a run.
//
// With a group's draw pass asking for a member's own camera list (every
// pop-up has one, apart in memory) and then for the list's storage a few
// members ahead, as it does for the member itself: the sprite draw's share
// of the run's samples 15.0 -> 11.7 % (perf), the waits on those two reads
// about a third of it before. Release -g, thirteen runs of each build
// alternated on one core, load 1-12, the host at half its quiet speed:
// BM_DenseFrame/333 p50 0.832 -> 0.775 ms (lower in 11), p99 1.17 -> 1.06
// ms (lower in 10; medians of the runs).
#include "AllocationCounter.h"
#include "tests/fuzz/PlayFuzz.h"
#include "tests/platform/gl/OffscreenGL.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/group/PxTypedGroup.h"
#include "platform/audio/Audio.h"
#include "platform/gl/Renderer.h"
#include "source/Conductor.h"
#include "source/Note.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kStepMs = 4;
constexpr int kFrames = 2000;
constexpr double kFrom = 6000;
constexpr double kBpm = 150;

platform::testing::OffscreenGL& gl() {
    static platform::testing::OffscreenGL* made = [] {
        auto* g = new platform::testing::OffscreenGL;
        g->open(1280, 720);
        return g;
    }();
    return *made;
}

playfuzz::Game& game() {
    static playfuzz::Game* made = [] {
        auto* g = new playfuzz::Game("bench_dense");
        // As the game runs: textures stay until the screens' own clean-ups
        // let them go, so each run's play screen loads what it shows.
        PxGraphic::defaultPersist = true;
        return g;
    }();
    return *made;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A chart of the generated song "Copper Wire" on the default stage: from 2 s
// to 30 s, a player note every `gapMs` and an opponent note half a gap
// later, lanes in turn. Sections keep the song's own length (16 steps).
std::string denseChart(double gapMs) {
    const double section = 4 * 60000 / kBpm;
    // Appended piece by piece: GCC 12 at -O3 warns about the temporaries a
    // chain of + makes of the literals.
    std::string text = R"({"song": {"song": "Copper Wire", "bpm": 150, "speed": 1, "needsVoices": false,
        "stage": "stage", "player1": "bf", "player2": "dad", "gfVersion": "gf", "events": [], "notes": [)";
    for (int s = 0; s * section < 32000; ++s) {
        if (s > 0) text += ",";
        text += R"({"sectionNotes": [)";
        bool first = true;
        for (double t = std::max(2000.0, s * section); gapMs > 0 && t < (s + 1) * section && t < 30000; t += gapMs) {
            const int lane = static_cast<int>(t / gapMs) % 4;
            if (!first) text += ",";
            first = false;
            text += "[";
            text += std::to_string(t);
            text += ",";
            text += std::to_string(lane);
            text += ",0],[";
            text += std::to_string(t + gapMs / 2);
            text += ",";
            text += std::to_string(4 + lane);
            text += ",0]";
        }
        text += R"(], "mustHitSection": true, "lengthInSteps": 16})";
    }
    text += "]}}";
    return text;
}

void BM_DenseFrame(benchmark::State& state) {
    platform::testing::OffscreenGL& g = gl();
    if (!g.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    playfuzz::Game& run = game();
    const std::string script = "function onUpdate(elapsed) setProperty('boyfriend.x', getProperty('boyfriend.x')) end";
    playfuzz::writeFile("mods/scripts/dense.lua", script.data(), script.size());
    const int rate = static_cast<int>(state.range(0));
    const std::string chart = denseChart(rate > 0 ? 1000.0 / rate : 0);
    g.renderer->setDiscardDraws(true);

    std::vector<double> frameMs, pumpMs, withPumpMs;
    double items = 0, batches = 0;
    long allocs = 0;
    int live = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayState* screen = run.play(Song::parseJSONshit(chart));
        if (!screen) {
            state.SkipWithError("the chart made no play screen");
            break;
        }
        // Through the count-in to the measured part of the song.
        for (int i = 0; i < 20000 && Conductor::songPosition < kFrom; ++i) {
            run.frame(kStepMs);
            g.renderer->renderStage(run.stage());
        }
        // Room for every frame first: the list growing mid-run was counted
        // among the frames' allocations, and its large blocks had the
        // allocator sweep its small freed blocks together at frames the
        // game itself never would.
        for (std::vector<double>* times : {&frameMs, &pumpMs, &withPumpMs}) {
            times->clear();
            times->reserve(kFrames);
        }
        items = batches = 0;
        const long allocsBefore = bench::allocations.load();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            // The silent output mixes (and decodes the song's next block,
            // a frame in 23) on this thread, which a sound device leaves to
            // its own threads: timed apart from the frame.
            run.advance(kStepMs);
            const double pumpStart = threadCpuMs();
            platform::audio::pump();
            const double start = threadCpuMs();
            run.stage().enterFrame();
            g.renderer->renderStage(run.stage());
            const double end = threadCpuMs();
            frameMs.push_back(end - start);
            pumpMs.push_back(start - pumpStart);
            withPumpMs.push_back(end - pumpStart);
            items += PxDrawBaseItem::drawCalls;
            batches += g.renderer->drawCalls();
        }
        allocs = bench::allocations.load() - allocsBefore;
        state.PauseTiming();
        live = screen->notes ? screen->notes->length : 0;
        run.show(rt::make<MusicBeatState>());
        state.ResumeTiming();
    }
    g.renderer->setDiscardDraws(false);
    if (frameMs.empty()) return;
    for (std::vector<double>* times : {&frameMs, &pumpMs, &withPumpMs}) std::sort(times->begin(), times->end());
    state.counters["p50_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["max_ms"] = frameMs.back();
    state.counters["audio_p99_ms"] = pumpMs[pumpMs.size() * 99 / 100];
    state.counters["with_audio_p99_ms"] = withPumpMs[withPumpMs.size() * 99 / 100];
    state.counters["draw_items"] = items / kFrames;
    state.counters["gl_batches"] = batches / kFrames;
    state.counters["live_notes"] = live;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / kFrames;
    state.counters["player_hits_per_s"] = rate;
}
BENCHMARK(BM_DenseFrame)->Arg(333)->Arg(33)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
