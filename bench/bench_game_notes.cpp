// A frame of 2,000 notes on one camera, each with its own colour shift,
// as gameplay draws a dense chart: every note steps (hit window included),
// draws itself, the camera renders its batches and the renderer builds its
// GL batches (handed to no driver, so the software rasteriser's fill stays
// out). Goal: well under a 240 fps frame (4.2 ms), and notes whose shifts
// hold the same values share draw calls.
//
//   BM_PlainSprites:    the baseline: 2,000 sprites showing the same note
//                       frames, no shader, drawn by the same camera.
//   BM_NotesOneColour:  notes with the default setting (no shift on any
//                       lane): all in one batch.
//   BM_NotesLaneColours: each lane its own shift, lanes interleaved in time
//                       order: a batch per run of one lane.
//
// With each shift's values kept as an id (equal values, equal ids) that is
// compared instead of the values, under load 40-70 on 15 cores:
// BM_NotesOneColour 357-360 us beside BM_PlainSprites 292-307 us (451 beside
// 323 us before, load 30); BM_NotesLaneColours 0.93-1.97 ms (2.59 ms before).
//
// Run from the build's bin/ folder: the notes' skin is generated content.
#include "AllocationCounter.h"
#include "TileWorld.h"

#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxGroup.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObject.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "tests/platform/gl/OffscreenGL.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kNotes = 2000;
constexpr double kStep = 1.0 / 240;

struct World {
    platform::testing::OffscreenGL gl;
    rt::Ref<PxCamera> camera;
    rt::Ref<PxGroup> plain = rt::make<PxGroup>(), oneColour = rt::make<PxGroup>(),
                     laneColours = rt::make<PxGroup>();
    bool ready = false;

    World() {
        gl.open(1280, 720);
        if (!gl.renderer) return;
        camera = bench::tileWorld();
        for (const char* name : {"default", "shared", "songs", "videos"}) platform::assets::loadLibrary(name, "./");
        ClientPrefs::staticInit();
        Conductor::safeZoneOffset = 166.67;
        auto atlas = Paths::getSparrowAtlas(std::string("NOTE_assets"));
        if (!atlas) return;
        for (int i = 0; i < kNotes; ++i) {
            auto s = rt::make<PxSprite>(0, 0);
            s->set_frames(atlas);
            s->animation->addByPrefix("scroll", "purple0");
            s->animation->play(std::string("scroll"));
            s->setGraphicSize(static_cast<int32_t>(s->get_width() * 0.7));
            s->updateHitbox();
            place(*s, i);
            plain->add(s.get());
        }
        fill(*oneColour);
        for (int lane = 0; lane < 4; ++lane)
            ClientPrefs::arrowHSV->set(lane, rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{lane * 30, 0, 0}));
        fill(*laneColours);
        ready = true;
    }

    // Four lanes across the screen, rows of notes down it, as a dense
    // chart's notes stand in front of the receptors.
    static void place(PxSprite& s, int i) { s.setPosition(92 + 112 * (i % 4) + 640 * (i / 4 % 2), (i / 8) * 2.9); }

    static void fill(PxGroup& group) {
        for (int i = 0; i < kNotes; ++i) {
            auto note = rt::make<Note>(i * 10.0, i % 4, nullptr);
            note->mustPress = true;
            note->set_noteType(std::string(""));
            place(*note, i);
            group.add(note.get());
        }
    }

    // The clock runs over the same second again and again from the start of
    // each run, so the notes stand where they stood in every repetition
    // instead of turning late as a run goes on.
    int64_t frames = 0;
    void frame(PxGroup& sprites) {
        Conductor::songPosition = static_cast<double>(frames++ % 240) * kStep * 1000;
        sprites.update(kStep);
        bench::drawFrame([&] { sprites.draw(); });
        gl.renderer->submitGraphicsForBench(camera->canvas->graphics(), platform::RenderState(), 1280, 720);
    }
};

World& world() {
    static World w;
    return w;
}

void run(benchmark::State& state, PxGroup& (*pick)(World&)) {
    World& w = world();
    if (!w.ready) {
        state.SkipWithError("no GL context or no generated note skin (run from bin/)");
        return;
    }
    w.gl.renderer->setDiscardDraws(true);
    w.frames = 0;
    bench::measure(state, [&] { w.frame(pick(w)); });
    state.counters["camera_batches"] = PxDrawBaseItem::drawCalls;
    state.counters["gl_batches"] = w.gl.renderer->drawCalls();
    state.SetItemsProcessed(state.iterations() * kNotes);
    w.gl.renderer->setDiscardDraws(false);
}

void BM_PlainSprites(benchmark::State& state) {
    run(state, [](World& w) -> PxGroup& { return *w.plain; });
}
void BM_NotesOneColour(benchmark::State& state) {
    run(state, [](World& w) -> PxGroup& { return *w.oneColour; });
}
void BM_NotesLaneColours(benchmark::State& state) {
    run(state, [](World& w) -> PxGroup& { return *w.laneColours; });
}

} // namespace

BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotesOneColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotesLaneColours)->Unit(benchmark::kMicrosecond);
