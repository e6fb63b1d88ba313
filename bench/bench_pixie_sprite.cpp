// A frame of 10,000 moving, turning sprites through one camera, held by a
// group as a state holds them: each sprite updates (motion, angle,
// animation) and draws itself (on-screen test, transform, one quad), then
// the camera renders its batches. Goals, CPU per frame: the moving, turning
// sprites under 1.2 ms, the animated ones under 2 ms; no allocation per
// frame. "camera_draw_items" counts the camera's batches, not GL calls.
//
//   BM_DirectQuads:     the baseline: the same quads handed straight to the
//                       camera, each matrix worked out inline from a
//                       position and an angle kept in plain arrays.
//   BM_SpriteFrame:     the sprites' own update and draw.
//   BM_AnimatedSprites: the same with every sprite playing a looping clip
//                       of a four-frame strip, so frames change every step.
//
// Figures (medians, machine at load 20 on 8 cores, so read them as ratios
// to BM_DirectQuads of the same run): before the sprite kept its clip's
// mirroring, direct 0.46 ms, moving 1.51 ms (3.3x), animated 2.96 ms
// (6.4x); after, direct 0.34 ms, moving 0.98 ms (2.9x), animated 2.02 ms
// (5.9x). The draw of an animated sprite no longer reaches its controller
// or its clip (two lines of memory a sprite). Still open: the frame change
// refills the sprite's frame copy, whose rectangle, uv, points and matrix
// lists are separate objects (about ten lines of memory a change).
//
// 18 Dec, a slower shared machine (load 7 to 33), same binary each time:
// with the frame copy's source size and offset kept inline in the copy
// (point objects made only when asked for), direct 0.27 ms, moving 0.99 ms
// (3.6x) before and 0.95-0.97 ms (3.6x) after, animated 1.92 ms (7.1x)
// before and 1.53-1.62 ms (5.8x) after: a frame change no longer writes two
// separate point objects.
//
// 19 Dec, shared machine at load 24 to 40 (15 cores, others' builds
// running), old and new binary run in turn, medians of five: direct
// 0.47-0.49 ms both; animated 2.97-3.38 ms before, 2.77-3.63 ms after (one
// run in three as slow as before), with each step's controller, clip and
// frame list asked for a few members ahead and the clip's clock, position
// and list on one line. As the load fell to 11: direct 0.29-0.33 ms both,
// animated 1.85-2.85 ms before (6.3-9.7x), 1.60-1.81 ms after (5.5-5.9x),
// moving 1.03-1.32 ms before, 1.05-1.09 ms after (3.5x). The stall on the
// first read of the clip (20 % of the frame) fell to 6 %, but the frame
// stays bound by memory trips: about six times the direct quads on this
// machine, still far above three, and the moving sprites without a clip
// are 3.5-3.8x on their own.
//
// 19 Dec, later (Release, one core, load 18 to 36, old and new binary in
// turn, eight rounds of three, medians): direct 0.38 ms and 0.46 ms (the
// same code: the spread of this machine), moving 1.60 ms (3.8x) before,
// 1.51 ms (3.6x) after, animated 2.53 ms (5.8x) before, 2.24 ms (5.5x)
// after. What changed: the group copies each member's named addresses
// into a list of its own after the member's step, so the pass no longer
// waits on the member to learn what to ask for; the clip's first line is
// among them; what a frame change reads sits in the step part; the draw
// works out its matrix and rounding without calls. Still bound by memory
// trips (the clip, its list and the controller are objects of their own,
// and the on-screen test and the draw read some ten lines of the sprite),
// so the goal of three is not met.
//
// 19 Dec, last (Release, one core, load 5 to 32, old and new binary in
// turn): direct 0.34-0.49 ms, moving 1.37-1.84 ms (3.2-4.5x), animated
// 2.2-3.2 ms (5-6.5x), unchanged within the machine's spread. A cache
// simulation of the frame (1 MB last level, no read-ahead) counts some 27
// lines brought in per animated sprite and frame: about 20 of the sprite
// itself over its two passes (some ten each: the step from the motion
// fields through the frame fields, the draw from the screen-position
// fields through the colour transform, with the step's hints and frame
// fields in between), five of its controller, clip and list, one of the
// camera's batch. Hints naming every line of the controller and clip
// (eight a member instead of six) changed nothing measurable; what is left
// is the sprite's own width: its point fields take 32 bytes for 16 of
// coordinates, and fields only the step reads lie inside the draw's span.
//
// 20 Dec (Release, one core, load 11 to 30, old and new binary in turn,
// six rounds of five, medians of the rounds): a point field now takes 24
// bytes; the sprite declares what only its step reads, what both passes
// read, then what only its draw reads (the step part now spans 7 lines
// from the motion fields, the draw part 7 from the screen-position
// fields, against 11 and 10); a sprite showing a shared frame copy reads
// the copy's draw block instead of keeping a 96-byte one of its own.
// Direct 0.297 ms before, 0.292 ms after; moving 1.02 ms (3.4x) before,
// 1.00 ms (3.4x) after; animated 1.41 ms (4.7x) before, 1.32 ms (4.6x)
// after. This machine's last level holds 320 MB, so the sprites' lines
// come from there rather than from memory, and the frame is now mostly
// work: the on-screen test (a fifth of the frame), the sine and cosine
// (a tenth, which the direct quads pay too), the step's calls.
//
// 20 Dec, later (Release, one core, load 6 to 20 and changing fast, old
// and new binary in turn, ten rounds of ten repetitions; the best of each
// round is the steadiest figure here, the median of those is given): the
// draw reads the scale, origin and offset once for both the on-screen
// test and the matrix, and works both out inline where the sprite's class
// keeps the engine's own test and screen position; the group asks for a
// member's whole first 64 bytes (the camera list at their end was a wait
// in every draw); a step that changes no frame adds to the clip's clock
// in place and no longer reads the clip's list for its hints.
// Instructions a sprite and frame (callgrind): moving 1,353 before, 1,262
// after; animated 1,669 before, 1,557 after; the direct quads 332 (a
// third of them sine and cosine). Direct 0.28 ms before and after;
// moving 0.95 ms (3.4x) before, 0.91 ms (3.3x) after; animated 1.36 ms
// (4.9x) before, 1.21 ms (4.4x) after. The goal of three is still not
// met: what is left is spread over the on-screen test, the matrix, the
// group's visits and the step's calls, besides the some twenty lines of
// each sprite, its controller, clip and list brought in every frame.
//
// 20 Dec, third (Release, one core, host load 20 to 73 from others'
// builds, old and new binary in turn, eight rounds of five, the best of
// each round, medians): a sprite whose class keeps the engine's own
// position and angle setters steps with their bodies in place (one step
// template for it and the object's own update), motion at rest takes its
// zero half changes in one test, a class's kept overriders are looked up
// once per class, the on-screen test's whole-turn filter no longer
// rounds, a group copies a member's six step hints in one block, and the
// screen-position rule is inline. Instructions a sprite and frame
// (callgrind, 40 frames against 1): moving 1,245 before, 1,120 after;
// animated 1,543 before, 1,411 after. Direct 0.344 ms before, 0.334 ms
// after; moving 1.01 ms (2.9x) before, 0.96 ms (2.9x) after; animated
// 1.41 ms (4.1x) before, 1.35 ms (4.0x) after. Still over three: the
// draw's on-screen test and matrix (some 470 instructions with the
// camera's append), the group's two passes with their hints (some 290),
// and for an animated sprite the frame change (some 480 a change through
// the controller, the clip, the frame's show and its shared copy's check;
// 190 a sprite and frame).
//
// 20 Dec, fourth (Release, core 0, old and new binary in turn, rounds of
// five, best of each round, medians): the draw does its on-screen test,
// matrix and quad append in one function, reading the camera's scroll and
// rounding once; a plain clip's step to its next frame shows the next
// shared copy in place without the clip's, controller's and set_frame's
// calls when no frame callback can hear it; a sprite's step hints are
// written only when its clip or list changes. Instructions a sprite and
// frame (callgrind, the group's two passes over 30 and 40 frames): animated
// 1,446 before, 1,333 after (update side 588 and 536, draw side 858 and
// 797). Time swings more than that on this host, for both binaries and
// at any load (animated 1.1-2.4 ms within one minute at load 1, the direct
// quads steady at 0.29 ms): at load 15 falling to 3, animated 4.05x before
// and 3.33x after (six rounds); at load 1, 4.10x and 4.12x (ten rounds).
// The goal of three is not met: the group's passes with their memory hints
// (taking the hints out made the frame up to 2.8 times slower), the step
// kept exact to the bit, the on-screen test and the frame change's check
// of its shared copy remain.
//
// 20 Dec, fifth (Release, core 7 of a shared host at load 1 to 6, old and
// new binary in turn, eight rounds of five, medians of the rounds): the
// group's passes hint a member's part in one straight run and read the
// list again only after a member's call changed it; a clip's frame change
// tests the frame's shared copy inline and takes the frame size without
// calls; the draw keeps its matrix in locals and works the placement out
// before the on-screen test. Instructions a sprite and frame
// (scripts/instr-ratio.sh, the whole frame): direct 331 both; moving 1,073
// (3.24x) before, 948 (2.86x) after; animated 1,352 (4.08x) before, 1,139
// (3.44x) after. Time: direct 0.69 ms both; moving 3.04x before, 2.61x
// after; animated 4.12x before, 3.47x after (2.84x to 3.93x), new faster in
// every round. Still over three for the animated sprites: the group's two
// passes (some 200 instructions), the draw past its sine, cosine and append
// (some 400) and the step with its frame change (some 300).
//
// 20 Dec, sixth (Release, old and new binary in turn, rounds of five,
// medians): the group's pass walks its lists by pointer in two loops and
// holds a member by its count; the draw works x and y as pairs and walks
// its camera list without a hold where its class keeps the engine's own
// rules; the plain step runs in one go without saving registers and a
// frame change is out of line. Instructions a sprite and frame
// (scripts/instr-ratio.sh): direct 331 both; moving 949 (2.87x) before,
// 769 (2.32x) after; animated 1,124 (3.40x) before, 927 (2.80x) after.
// Time: on core 10 at load 3 to 15 (four rounds), animated 2.87x to 3.54x
// before, 2.28x to 2.53x after; on core 5 at load about 1 (six rounds,
// every figure of both binaries higher in the last four), 2.77x to 4.53x
// before (median 3.8x), 2.69x to 3.35x after (median 3.3x); moving 1.7x to
// 3.1x before, 1.7x to 2.4x after. New faster in every round.
#include "AllocationCounter.h"
#include "TileWorld.h"
#include "SpriteScene.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/group/PxGroup.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "platform/bitmap/BitmapData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr double kStep = 1.0 / 60;

struct World {
    rt::Ref<PxCamera> camera;
    rt::Ref<PxGroup> still = rt::make<PxGroup>(), animated = rt::make<PxGroup>();

    World() {
        camera = bench::tileWorld();
        auto strip = rt::make<platform::BitmapData>(128, 32, true, 0xFFFFFFFF);
        for (int i = 0; i < kSprites; ++i) make(i, *still)->makeGraphic(32, 32, 0xFFFFFFFF);
        for (int i = 0; i < kSprites; ++i) bench::spin(*make(i, *animated), strip, i);
    }

    static PxSprite* make(int i, PxGroup& group) {
        auto s = bench::movingSprite(i);
        s->set_alpha(0.25 + (i % 4) * 0.25);
        group.add(s.get());
        return s.get();
    }

    // One game step and one draw, as the game object runs them.
    static void frame(PxGroup& sprites) {
        sprites.update(kStep);
        bench::drawFrame([&] { sprites.draw(); });
    }
};

World& world() {
    static World w;
    return w;
}

void report(benchmark::State& state) {
    state.counters["camera_draw_items"] = PxDrawBaseItem::drawCalls;
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_DirectQuads(benchmark::State& state) {
    World& w = world();
    auto* first = static_cast<PxSprite*>(w.still->members->at(0));
    PxFrame* frame = first->graphic->get_imageFrame()->get_frame();
    std::vector<double> xs, ys, angles;
    for (int i = 0; i < kSprites; ++i) {
        auto* s = static_cast<PxSprite*>(w.still->members->at(i));
        xs.push_back(s->x);
        ys.push_back(s->y);
        angles.push_back(s->angle);
    }
    platform::Matrix m;
    platform::ColorTransform t;
    bench::measure(state, [&] {
        bench::drawFrame([&] {
            for (int i = 0; i < kSprites; ++i) {
                angles[i] += 60 * kStep;
                const double r = angles[i] * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
                m.setTo(c, s, -s, c, xs[i] + 16 - 16 * c + 16 * s, ys[i] + 16 - 16 * s - 16 * c);
                t.alphaMultiplier = 0.25 + (i % 4) * 0.25;
                w.camera->drawPixels(frame, nullptr, m, &t);
            }
        });
    });
    report(state);
}

void BM_SpriteFrame(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] { w.frame(*w.still); });
    report(state);
}

void BM_AnimatedSprites(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] { w.frame(*w.animated); });
    report(state);
}

} // namespace

BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatedSprites)->Unit(benchmark::kMicrosecond);
