#pragma once
// A tween manager of its own per test, installed as the global one (the
// entry points and `wait` use the global manager), and a small target
// class whose alpha and colour go through setters, as a sprite's do.
#include "pixie/PxObject.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tweentest {

class TweenTarget : public PxObject {
    PX_CLASS(TweenTarget, PxObject)
public:
    double alpha = 1;
    int alphaWrites = 0;
    uint32_t color = 0xFFFFFF;
    rt::Ref<PxPoint> scale = rt::make<PxPoint>(1, 1);
    rt::Dynamic label;
    bool flag = false;

    double set_alpha(double value) {
        ++alphaWrites;
        return alpha = std::clamp(value, 0.0, 1.0);
    }
    // Like a sprite's colour: only red, green and blue are kept.
    uint32_t set_color(uint32_t value) { return color = value & 0xFFFFFF; }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = PxTween::globalManager;
        manager = rt::make<PxTweenManager>();
        PxTween::globalManager = manager;
    }
    void TearDown() override {
        manager->clear();
        manager->destroy();
        PxTween::globalManager = previous;
    }

    // A tween that only keeps time, listed in the test's manager.
    rt::Ref<PxTween> timed(double duration, const rt::Dynamic& options = {}) {
        auto t = rt::make<PxTween>(options, manager.get());
        t->duration = duration;
        t->start();
        manager->add(t.get());
        return t;
    }

    // A callback that appends its name to the log.
    rt::Dynamic note(const std::string& name) {
        return rt::toDynamic(PxTween::TweenCallback([this, name](PxTween*) { log.push_back(name); }));
    }
    static rt::Dynamic ease(double (*f)(double)) { return rt::toDynamic(PxTween::EaseFunction(f)); }

    bool listed(const PxTween* t) const { return manager->_tweens->indexOf(t) >= 0; }

    rt::Ref<PxTweenManager> manager;
    rt::Ref<PxTweenManager> previous;
    std::vector<std::string> log;
};

} // namespace tweentest
