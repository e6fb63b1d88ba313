// A 1280 × 720 camera drawn through screen-effect filters, the whole frame
// from the camera's batches to a finished picture (one pixel read back so
// GL has done its work). On Mesa's software GL the fragment programs are
// the cost (on the driver's threads: times are wall-clock), so each effect
// is measured against the pass-through filter of the same frame:
//
//   BM_PassThroughFilter: the baseline, the engine's own graphics shader as
//                         the filter (one texture sample per pixel).
//   BM_Bloom:             19 samples per pixel.
//   BM_VCR:               seven samples and value noise per pixel.
//   BM_ThreeD:            one ray-plane hit and one sample per pixel.
//   BM_BloomVCRThreeD:    the three in a row, as a camera stacks effects.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Stage.h"
#include "source/Shaders.h"
#include "tests/platform/gl/OffscreenGL.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scene {
    platform::testing::OffscreenGL gl;
    rt::Ref<platform::Stage> stage;
    rt::Ref<PxCamera> camera;
    rt::Ref<PxSprite> sprite;

    Scene() {
        gl.open(1280, 720);
        if (!gl.renderer) return;
        PxG::staticInit();
        PxG::width = PxG::initialWidth = 1280;
        PxG::height = PxG::initialHeight = 720;
        PxG::scaleMode->onMeasure(1280, 720);
        PxG::cameras = rt::make<CameraFrontEnd>();
        camera = rt::make<PxCamera>(0, 0, 1280, 720);
        PxG::cameras->reset(camera);
        stage = rt::make<platform::Stage>(1280, 720, 0xFF000000);
        stage->addChild(camera->flashSprite);
        auto picture = rt::make<platform::BitmapData>(1280, 720, true, 0);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                picture->setPixel32(x, y, 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x80);
        sprite = rt::make<PxSprite>(0, 0);
        sprite->loadGraphic(rt::Dynamic(picture));
    }

    void useFilters(const std::vector<rt::Ref<platform::Shader>>& shaders) {
        std::vector<rt::Ref<platform::BitmapFilter>> filters;
        for (auto& s : shaders) filters.push_back(rt::make<platform::ShaderFilter>(s));
        camera->setFilters(filters);
        camera->update(0);
    }

    void frame() {
        PxG::cameras->lock();
        sprite->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        gl.renderer->renderStage(*stage);
        benchmark::DoNotOptimize(gl.renderer->readPixels(0, 0, 1, 1));
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

rt::Ref<platform::Shader> bloom() {
    auto s = rt::make<BloomShader>();
    s->intensity->value = std::vector<double>{0.35};
    s->blurSize->value = std::vector<double>{1.0 / 512};
    return s;
}

rt::Ref<platform::Shader> vcr() {
    auto s = rt::make<VCRDistortionShader>();
    s->iTime->value = std::vector<double>{2.5};
    s->glitchModifier->value = std::vector<double>{0.1};
    for (auto* p : {&s->vignetteOn, &s->perspectiveOn, &s->distortionOn, &s->vignetteMoving})
        (*p)->value = std::vector<bool>{true};
    s->iResolution->value = std::vector<double>{1280, 720};
    return s;
}

rt::Ref<platform::Shader> threeD() {
    auto s = rt::make<ThreeDShader>();
    s->xrot->value = std::vector<double>{0.2};
    s->yrot->value = std::vector<double>{0.3};
    s->dept->value = std::vector<double>{0.6};
    return s;
}

void run(benchmark::State& state, const std::vector<rt::Ref<platform::Shader>>& filters) {
    Scene& s = scene();
    if (!s.gl.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    s.useFilters(filters);
    s.frame(); // programs built outside the timing
    for (auto _ : state) s.frame();
    state.SetItemsProcessed(state.iterations() * 1280 * 720);
}

void BM_PassThroughFilter(benchmark::State& state) { run(state, {rt::make<PxGraphicsShader>()}); }
void BM_Bloom(benchmark::State& state) { run(state, {bloom()}); }
void BM_VCR(benchmark::State& state) { run(state, {vcr()}); }
void BM_ThreeD(benchmark::State& state) { run(state, {threeD()}); }
void BM_BloomVCRThreeD(benchmark::State& state) { run(state, {bloom(), vcr(), threeD()}); }

BENCHMARK(BM_PassThroughFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bloom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VCR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreeD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BloomVCRThreeD)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
