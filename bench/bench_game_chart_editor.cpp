// The chart editor's frame over a 10,000-note chart (150 sections of 67
// notes at 150 beats a minute, 200 event rows), in the game's own frame
// loop over the generated content (run from the build's bin/ folder), on
// OpenAL Soft's null device. A script of input repeats every 240 frames:
// W held, S held, the wheel turned, D and A tapped (each tap a section
// change, with its redraw of both sections). Goal: the 99th percentile of
// CPU time per frame under 4.17 ms (a 240 fps frame), section changes
// included.
//
//   BM_ChartEditorFrame:  one frame of the game with the editor showing.
//   BM_EmptyStateFrameBaseline: baseline: one frame of the same game
//                         showing an empty state, the same input given.
//
// Counters: p99_ms and max_ms of the frames' thread CPU time.
//
// Release tree, load about 60-75 on 15 cores: 0.52 ms a frame on average,
// p99 5.3 ms, max 9.4 ms, beside 2 us for the empty state; the goal is not
// met. The slow frames are the section changes: each draws the two
// sections' notes again (134 note sprites here), and a note sprite made in
// editor mode looks its skin up through the asset path rules, whose folder
// checks (stat and path splitting) were about a third of the profile.
// Drawing a section change once instead of twice took p99 from 15 ms to
// 5.3 ms (RelWithDebInfo, same load).
// Notes now keep the skin they found for the rest of the screen: Release
// tree, load about 25-30: 0.21-0.27 ms a frame, p99 2.5-3.2 ms, max 6-8 ms
// (7.3-9.2 ms p99 just before, same load); the goal is met. What is left of
// a section change is making the note sprites and the grid's texts (each
// text asks the disk for its font).
#include "NullAudioDevice.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/editors/ChartingState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

rt::Ref<Song> bigChart() {
    auto song = rt::make<Song>("Bench Editor", rt::make<rt::Array>(), 150);
    song->events = rt::make<rt::Array>();
    for (int sec = 0; sec < 150; ++sec) {
        auto section = rt::make<Section>(16);
        section->mustHitSection = sec % 2 == 0;
        section->bpm = 150;
        for (int n = 0; n < 67; ++n) {
            const double time = sec * 1600 + n * (1600.0 / 67);
            section->sectionNotes->push(rt::Dynamic(rt::make<rt::Array>(
                std::initializer_list<rt::Dynamic>{time, n % 8, n % 9 ? 0.0 : 300.0})));
        }
        song->notes->push(rt::Dynamic(section));
    }
    for (int e = 0; e < 200; ++e) {
        auto sub = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{"Hey!", "BF", "0.6"});
        song->events->push(rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
            e * 1200.0, rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(sub)}))})));
    }
    return song;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class Game {
public:
    explicit Game(bool editor) {
        rt::setTraceSink([](std::string_view) {});
        PxG::staticInit();
        PxG::signals = rt::make<SignalFrontEnd>();
        PxG::inputs = rt::make<InputFrontEnd>();
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::save = rt::make<PxSave>();
        for (const char* name : {"default", "shared", "songs", "videos"}) platform::assets::loadLibrary(name, "./");
        ClientPrefs::staticInit();
        stage_ = rt::make<platform::Stage>(1280, 720, 0xFF000000);
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        game_ = rt::make<PxGame>(1280, 720, &PxState::staticClass(), 60, 60, true);
        game_->getTimer = [this] { return now_; };
        stage_->addChild(game_);
        frame();
        if (editor) {
            PlayState::SONG = bigChart();
            ChartingState::curSection = 0;
            ChartingState::lastSong.clear();
            PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
            PxG::switchState(rt::make<ChartingState>());
            for (int i = 0; i < 3; ++i) frame();
        }
    }
    ~Game() {
        if (game_ && game_->_state) game_->_state->destroy();
        stage_->removeChildren();
        game_ = nullptr;
        PxG::game = nullptr;
        PlayState::SONG = nullptr;
    }

    // One frame of the script: input for frame `n` of 240, then the frame.
    void scripted(int64_t n) {
        const int64_t at = n % 240;
        if (at == 0) key(PxKey::W, true);
        if (at == 60) key(PxKey::W, false), key(PxKey::S, true);
        if (at == 120) key(PxKey::S, false);
        if (at >= 120 && at < 160 && at % 4 == 0) wheel(at % 8 ? 1 : -1);
        if (at >= 160 && at % 20 == 0) key(at % 40 ? PxKey::A : PxKey::D, true);
        if (at >= 160 && at % 20 == 1) key(at % 40 != 1 ? PxKey::A : PxKey::D, false);
        frame();
    }

private:
    void frame() {
        now_ += 17;
        stage_->enterFrame();
    }
    void key(int code, bool down) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  -1);
        stage_->dispatchEvent(e);
    }
    void wheel(int delta) {
        platform::MouseEvent e(platform::MouseEvent::MOUSE_WHEEL, 400, 300, delta);
        stage_->dispatchEvent(e);
    }

    rt::Ref<platform::Stage> stage_;
    rt::Ref<PxGame> game_;
    double now_ = 0;
};

void runFrames(benchmark::State& state, bool editor) {
    if (!bench::openNullAudioDevice(state)) return;
    Game game(editor);
    std::vector<double> cpu;
    int64_t n = 0;
    for (int i = 0; i < 240; ++i) game.scripted(n++);  // warm: one pass of the script
    for (auto _ : state) {
        const double before = threadCpuMs();
        game.scripted(n++);
        cpu.push_back(threadCpuMs() - before);
    }
    std::sort(cpu.begin(), cpu.end());
    if (!cpu.empty()) {
        state.counters["p99_ms"] = cpu[std::min(cpu.size() - 1, size_t(double(cpu.size()) * 0.99))];
        state.counters["max_ms"] = cpu.back();
    }
}

void BM_ChartEditorFrame(benchmark::State& state) { runFrames(state, true); }
void BM_EmptyStateFrameBaseline(benchmark::State& state) { runFrames(state, false); }

} // namespace

// Whole passes of the script, so every kind of frame is in the figures.
BENCHMARK(BM_EmptyStateFrameBaseline)->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartEditorFrame)->Iterations(2400)->Unit(benchmark::kMicrosecond);
