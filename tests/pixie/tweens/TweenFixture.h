#pragma once
// A tween manager of its own per test, installed as the global one (the
// entry points and `wait` use the global manager), and a sprite that counts
// the writes through its alpha setter (and can act in them).
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tweentest {

class TweenTarget : public PxSprite {
    PX_CLASS(TweenTarget, PxSprite)
public:
    int alphaWrites = 0;
    rt::Dynamic label;
    bool flag = false;
    // Run by every alpha write, before the value is stored.
    std::function<void()> onAlphaWrite;

    double set_alpha(double value) override {
        ++alphaWrites;
        if (onAlphaWrite) onAlphaWrite();
        return PxSprite::set_alpha(value);
    }
};

// The text of the error the call throws, or "no error".
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.what();
    }
    return "no error";
}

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
