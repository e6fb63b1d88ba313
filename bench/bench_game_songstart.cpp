// Starting a song from free play (run from the build's bin/ folder): the
// menu open on the generated weeks, Enter pressed on its first song, and the
// game stepped at 60 frames a second (each frame rendered by GL, batches
// built but not handed to the driver) through the fade, the play screen's
// create and its first frames. Frames are paced to 1/60 s of wall time as
// the game paces them, so the fade lasts its real 0.6 s.
//
//   BM_EnterToFirstPlayFrame/1: as the game runs, the song's images
//                      decoded (and its large backdrops filled) on a worker
//                      while the fade runs, its sounds read on another (the
//                      miss sounds decoded, the tracks' headers), and the
//                      images' textures uploaded in parts over the fade's
//                      frames. Counters: the longest frame's wall time
//                      (median of the runs, and the worst run's; goal: at
//                      most 17 ms, one frame at 60 fps) and the time from
//                      Enter to the end of the first play frame (a frame
//                      lasts its 1/60 s or its own wall time when longer;
//                      goal: the fade's 0.6 s and one frame).
//   BM_EnterToFirstPlayFrame/0: baseline: the same with the workers' lists
//                      dropped right after Enter, so create reads every
//                      image and sound on the main thread and the first
//                      play frame uploads every texture.
//   BM_DecodeStartImages: baseline: the bare PNG decode of the images the
//                      play screen holds once it started (the same bytes,
//                      no cache, no texture).
#include "tests/fuzz/PlayFuzz.h"
#include "tests/platform/gl/OffscreenGL.h"

#include "pixie/input/keyboard/PxKey.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/audio/PreparedSounds.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/display/Event.h"
#include "platform/gl/Renderer.h"
#include "source/FreeplayState.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStepMs = 17;
constexpr double kFrameMs = 1000.0 / 60;
// Frames stepped after the first play frame: the count-in's first beats.
constexpr int kAfterFrames = 10;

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
        auto* g = new playfuzz::Game("bench_songstart");
        // Player 1's controls on the built-in bindings: Enter is accept.
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        return g;
    }();
    return *made;
}

// The image files the started play screen holds, as bytes.
std::vector<std::vector<uint8_t>>& startImages() {
    static std::vector<std::vector<uint8_t>> images;
    return images;
}

void collectStartImages() {
    std::vector<std::vector<uint8_t>>& images = startImages();
    if (!images.empty()) return;
    for (const auto& [key, graphic] : Paths::currentTrackedAssets) {
        if (!graphic) continue;
        if (platform::assets::exists(key, "IMAGE")) {
            if (auto bytes = platform::assets::getBytes(key)) images.push_back(std::move(*bytes));
        } else if (std::ifstream in{key, std::ios::binary}) {
            images.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_EnterToFirstPlayFrame(benchmark::State& state) {
    platform::testing::OffscreenGL& g = gl();
    if (!g.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    playfuzz::Game& run = game();
    const bool prepare = state.range(0) != 0;
    g.renderer->setDiscardDraws(true);
    std::vector<double> longest, toFirst;
    int fadeFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreeplayState::curSelected = 0;
        run.show(rt::make<FreeplayState>());
        g.renderer->renderStage(run.stage());
        // The menu was shown directly; leaving it fades as in the game.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = false;
        state.ResumeTiming();

        double frameLongest = 0, seen = 0;
        int frames = 0;
        bool started = false;
        // Paced as the game is at 60 fps: a frame that ends early waits
        // for its 1/60 s, so work on other threads gets the fade's real time.
        auto step = [&] {
            const auto start = std::chrono::steady_clock::now();
            const double startMs = nowMs();
            run.frame(kStepMs);
            g.renderer->renderStage(run.stage());
            const double took = nowMs() - startMs;
            frameLongest = std::max(frameLongest, took);
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
            return took;
        };
        platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, PxKey::ENTER, -1);
        run.stage().dispatchEvent(down);
        seen += std::max(kFrameMs, step());
        // Without preparing: what Enter handed to the worker is dropped at
        // once, so create reads every image and sound itself.
        if (!prepare) {
            platform::images::dropPrepared();
            platform::sounds::dropPrepared();
        }
        platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, PxKey::ENTER, -1);
        run.stage().dispatchEvent(up);
        for (frames = 1; frames < 600 && !started; ++frames) {
            seen += std::max(kFrameMs, step());
            started = dynamic_cast<PlayState*>(run.screen()) != nullptr;
        }
        if (!started) {
            state.SkipWithError("Enter started no song");
            break;
        }
        // The frame that made the play screen ran its create and its first
        // update and drew it; the next one, the first the play screen has
        // to itself, is counted too.
        seen += std::max(kFrameMs, step());
        for (int i = 0; i < kAfterFrames; ++i) step();

        state.PauseTiming();
        collectStartImages();
        longest.push_back(frameLongest);
        toFirst.push_back(seen);
        fadeFrames = frames;
        run.show(rt::make<MusicBeatState>());
        state.ResumeTiming();
    }
    g.renderer->setDiscardDraws(false);
    if (longest.empty()) return;
    state.counters["longest_frame_ms"] = median(longest);
    state.counters["longest_frame_worst_ms"] = *std::max_element(longest.begin(), longest.end());
    state.counters["enter_to_first_play_ms"] = median(toFirst);
    state.counters["frames_to_play"] = fadeFrames;
}
BENCHMARK(BM_EnterToFirstPlayFrame)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DecodeStartImages(benchmark::State& state) {
    const std::vector<std::vector<uint8_t>>& images = startImages();
    if (images.empty()) {
        state.SkipWithError("run after BM_EnterToFirstPlayFrame: no images were collected");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& png : images) {
            rt::Ref<platform::BitmapData> bitmap = platform::BitmapData::fromBytes(png.data(), png.size(), true);
            benchmark::DoNotOptimize(bitmap.get());
            bytes += png.size();
        }
    }
    state.counters["images"] = static_cast<double>(images.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DecodeStartImages)->Unit(benchmark::kMillisecond);

} // namespace
