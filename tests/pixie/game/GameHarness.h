#pragma once
// Runs a PxGame on a headless stage with a clock the test moves by hand:
// frame(ms) advances the clock and delivers one "enterFrame".
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/display/Stage.h"
#include "runtime/Callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gametest {

// What happened, in order; states and front ends append to it.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}
inline void note(const std::string& s) { journal().push_back(s); }
// Notes the name each time the signal is dispatched.
inline void listen(const rt::Ref<PxSignal0>& signal, const std::string& name) {
    signal->add(rt::Callback<void()>([name] { note(name); }).function());
}

// Records the cache clearing of a state switch.
class RecordingBitmapFrontEnd : public BitmapFrontEnd {
public:
    void clearCache() override { note("clearCache"); }
};

class GameHarness : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::staticInit();
        // Fresh front ends per test, so no listener or manager of an earlier
        // game is still attached.
        PxG::signals = rt::make<SignalFrontEnd>();
        PxG::inputs = rt::make<InputFrontEnd>();
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::bitmap = rt::make<RecordingBitmapFrontEnd>();
        PxG::save = rt::make<PxSave>();
        PxG::mouse = nullptr;
        journal().clear();
        stage = rt::make<platform::Stage>(1280, 720);
    }

    void TearDown() override {
        stage->removeChildren();
        if (game && game->_state) game->_state->destroy();
        game = nullptr;
        PxG::game = nullptr;
        stage = nullptr;
        journal().clear();
    }

    // A game of 1280x720 whose first state is S, added to the stage.
    template <class S>
    void start(int updateRate = 60, int drawRate = 60) {
        game = rt::make<PxGame>(1280, 720, &S::staticClass(), updateRate, drawRate, true);
        game->getTimer = [this]() { return now; };
        stage->addChild(game);
    }

    void frame(int ms) {
        now += ms;
        stage->enterFrame();
    }

    template <class S>
    S* state() const {
        return dynamic_cast<S*>(game->_state.get());
    }

    int now = 1000;
    rt::Ref<platform::Stage> stage;
    rt::Ref<PxGame> game;
};

} // namespace gametest
