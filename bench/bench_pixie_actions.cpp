// The game's controls ask their digital actions many times per frame. Goals:
// a repeated check() in the same frame costs a tick comparison (its baseline
// reads a Boolean), and the one evaluation per frame of an action with four
// key bindings costs about four keyboard queries (its baseline asks the
// keyboard directly) and allocates nothing.
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/actions/PxActionDigital.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

using S = PxInputStatus;
constexpr int32_t kKeys[] = {PxKey::LEFT, PxKey::A, PxKey::J, PxKey::D};

struct Game {
    Game() {
        PxG::staticInit();
        game = rt::make<PxGame>(1280, 720, &PxState::staticClass(), 60, 60, true);
        PxG::game = game;
        action = rt::make<PxActionDigital>("left");
        for (int32_t key : kKeys) action->addKey(key, S::PRESSED);
    }
    ~Game() {
        action->destroy();
        PxG::game = nullptr;
    }
    rt::Ref<PxGame> game;
    rt::Ref<PxActionDigital> action;
};

void BM_ActionEvaluatedEachFrame(benchmark::State& state) {
    Game g;
    bench::measure(state, [&] {
        ++g.game->ticks;
        benchmark::DoNotOptimize(g.action->check());
    });
}

void BM_KeyboardQueriesBaseline(benchmark::State& state) {
    Game g;
    const PxKeyboard& keys = *PxG::keys;
    bench::measure(state, [&] {
        bool any = false;
        for (int32_t key : kKeys) any |= keys.checkStatus(key, S::PRESSED) || keys.checkStatus(key, S::JUST_PRESSED);
        benchmark::DoNotOptimize(any);
    });
}

void BM_ActionCheckedAgainInTheSameFrame(benchmark::State& state) {
    Game g;
    ++g.game->ticks;
    g.action->check();
    bench::measure(state, [&] { benchmark::DoNotOptimize(g.action->check()); });
}

void BM_ReadBooleanBaseline(benchmark::State& state) {
    Game g;
    bench::measure(state, [&] {
        benchmark::DoNotOptimize(g.action.get());
        benchmark::DoNotOptimize(g.action->triggered);
    });
}

} // namespace

BENCHMARK(BM_ActionEvaluatedEachFrame);
BENCHMARK(BM_KeyboardQueriesBaseline);
BENCHMARK(BM_ActionCheckedAgainInTheSameFrame);
BENCHMARK(BM_ReadBooleanBaseline);
