// A mouse move through a stage shaped as the play screen's: the game's
// sprite holding three cameras' pictures with 1,500 drawn quads each (as a
// busy chart leaves them) under the pointer, and a debugger-like panel.
//
//   BM_MouseMoveToStageOnly: the baseline, how moves went before: the event
//                            dispatched on the stage alone.
//   BM_MouseMoveRouted:      Stage::dispatchMouseEvent: the search for the
//                            object under the pointer, over and out, then
//                            the event bubbling from there to the stage.
//                            Goal: within 1 µs of the baseline (a pointer
//                            reports at most 1,000 moves a second, so 1 ms
//                            a second of the game's time at worst).
#include "pixie/PxCamera.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using platform::MouseEvent;

struct PlayLikeStage {
    rt::Ref<platform::Stage> stage = rt::make<platform::Stage>(1280, 720);
    std::vector<rt::Ref<PxCamera>> cameras;
    PlayLikeStage() {
        auto game = rt::make<platform::Sprite>();
        stage->addChild(game);
        std::vector<double> rects, transforms;
        for (int i = 0; i < 1500; ++i) {
            rects.insert(rects.end(), {0, 0, 40, 40});
            transforms.insert(transforms.end(), {1, 0, 0, 1, double(i % 1200), double((i * 7) % 680)});
        }
        for (int c = 0; c < 3; ++c) {
            auto camera = rt::make<PxCamera>(0, 0, 1280, 720, 1);
            camera->canvas->graphics().drawQuads(rects, nullptr, &transforms);
            game->addChild(camera->flashSprite);
            cameras.push_back(camera);
        }
        auto panel = rt::make<platform::Sprite>();
        panel->graphics().beginFill(0x5F5F5F);
        panel->graphics().drawRect(900, 500, 300, 200);
        stage->addChild(panel);
        // What the game listens with: the mouse's stage listener.
        stage->addEventListener(MouseEvent::MOUSE_MOVE, [](platform::Event& e) { benchmark::DoNotOptimize(&e); });
    }
};

void BM_MouseMoveToStageOnly(benchmark::State& state) {
    PlayLikeStage s;
    double x = 0;
    for (auto _ : state) {
        x = x >= 1270 ? 0 : x + 1;
        s.stage->setMousePosition(x, 600);
        MouseEvent e(MouseEvent::MOUSE_MOVE, x, 600);
        s.stage->dispatchEvent(e);
    }
}
BENCHMARK(BM_MouseMoveToStageOnly);

void BM_MouseMoveRouted(benchmark::State& state) {
    PlayLikeStage s;
    double x = 0;
    for (auto _ : state) {
        x = x >= 1270 ? 0 : x + 1;
        s.stage->setMousePosition(x, 600);
        MouseEvent e(MouseEvent::MOUSE_MOVE, x, 600);
        s.stage->dispatchMouseEvent(e);
    }
}
BENCHMARK(BM_MouseMoveRouted);

} // namespace
