#include "source/CustomFadeTransition.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxGradient.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Num.h"

#include <algorithm>
#include <string>

rt::Callback<void()> CustomFadeTransition::finishCallback;
rt::Ref<PxCamera> CustomFadeTransition::nextCamera;

namespace {
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
// The curtain reaches this far beyond the gradient's height.
constexpr int32_t kCurtainExtra = 400;
// Taller gradients are stretched from this many rows: eight bits of alpha
// show no more steps than that, and the engine's gradient fill comes out
// empty on columns much taller (about 1600 rows).
constexpr int32_t kMaxGradientRows = 1024;

// The gradient edge, drawn from one column of pixels stretched to w × h:
// a full-size bitmap would take gigabytes when the camera is zoomed far out.
// The column is cached by direction and height and kept across switches.
rt::Ref<PxSprite> gradientSprite(int32_t w, int32_t h, bool fadeIn) {
    const int32_t rows = std::clamp(h, 1, kMaxGradientRows);
    const std::string key = std::string("CustomFadeTransition:") + (fadeIn ? "in:" : "out:") + std::to_string(rows);
    rt::Ref<PxGraphic> graphic(PxG::bitmap->get(key));
    if (!graphic) {
        const PxGradient::Colors colors = fadeIn ? PxGradient::Colors{kClear, kBlack} : PxGradient::Colors{kBlack, kClear};
        graphic = PxG::bitmap->add(rt::Dynamic(PxGradient::createGradientBitmapData(1, rows, colors)), false, key);
        graphic->persist = true;
    }
    auto sprite = rt::make<PxSprite>();
    sprite->loadGraphic(rt::Dynamic(graphic));
    sprite->setGraphicSize(w, h);
    sprite->updateHitbox();
    return sprite;
}

rt::Ref<PxSprite> curtainSprite(int32_t w, int32_t h) {
    auto sprite = rt::make<PxSprite>();
    sprite->makeGraphic(1, 1, kBlack);
    sprite->setGraphicSize(w, h);
    sprite->updateHitbox();
    return sprite;
}
} // namespace

CustomFadeTransition::CustomFadeTransition(double duration, bool transIn) : isTransIn(transIn) {
    const double W = PxG::width;
    const double H = PxG::height;
    const double zoom = std::clamp(PxG::camera ? PxG::camera->zoom : 1.0, 0.05, 1.0);
    const int32_t w = rt::toInt(W / zoom);
    const int32_t h = rt::toInt(H / zoom);

    transGradient = gradientSprite(w, h, isTransIn);
    transGradient->scrollFactor->set(0, 0);
    transBlack = curtainSprite(w, h + kCurtainExtra);
    transBlack->scrollFactor->set(0, 0);
    add(transGradient);
    add(transBlack);

    transGradient->x -= (w - W) / 2;
    transBlack->x = transGradient->x;

    // Tweens run only once the engine has started; a wipe made before that
    // (by name, with no game yet) stands still instead of failing.
    auto values = rt::make<rt::Anon>();
    values->set("y", rt::Dynamic(transGradient->height + 50));
    // No ease: the wipe moves at an even speed.
    auto options = rt::make<rt::Anon>();
    if (isTransIn) {
        transGradient->y = transBlack->y - transBlack->height;
        // The sub-state owns the tween's target; the tween must not own it back.
        rt::Callback<void(PxTween*)> done = rt::weakMethod(this, &CustomFadeTransition::fadeInDone);
        options->set("onComplete", rt::Dynamic(done.function()));
        if (PxTween::globalManager)
            PxTween::tween(rt::Dynamic(transGradient.get()), rt::Dynamic(values), duration, rt::Dynamic(options));
    } else {
        transGradient->y = -transGradient->height;
        transBlack->y = transGradient->y - transBlack->height + 50;
        rt::Callback<void(PxTween*)> done = rt::weakMethod(this, &CustomFadeTransition::fadeOutDone);
        options->set("onComplete", rt::Dynamic(done.function()));
        if (PxTween::globalManager)
            leTween =
                PxTween::tween(rt::Dynamic(transGradient.get()), rt::Dynamic(values), duration, rt::Dynamic(options));
    }

    if (nextCamera) {
        auto only = rt::make<PxCameraList>();
        only->push(nextCamera);
        transBlack->set_cameras(only);
        transGradient->set_cameras(only);
    }
    nextCamera = nullptr;
}

void CustomFadeTransition::fadeInDone(PxTween*) { close(); }

void CustomFadeTransition::fadeOutDone(PxTween*) {
    PxGame* game = PxG::game.get();
    const PxState* pending = game ? game->_requestedState.get() : nullptr;
    if (rt::Callback<void()> callback = finishCallback) callback();
    // Only a switch this callback asked for: a script's own callback may
    // ask for none.
    if (handOverWithinFrame && game && game->_requestedState.get() != pending) game->switchWithinFrame();
}

void CustomFadeTransition::hangCurtain() {
    if (isTransIn) transBlack->y = transGradient->y + transGradient->height;
    else transBlack->y = transGradient->y - transBlack->height;
}

void CustomFadeTransition::update(double elapsed) {
    if (!updatedOnce_) {
        updatedOnce_ = true;
        // A fade-out asked for in a screen's update (a key press) is made
        // after this step's tweens have moved: its first move is made here,
        // so the wipe starts in the frame it was asked in, as one made
        // before the tweens (from a timer, between frames) does.
        if (PxTween* tween = leTween.get(); tween && tween->active && tween->_secondsSinceStart == 0) {
            rt::Ref<PxTweenManager> manager = tween->get_manager();
            if (manager && manager->active && manager->exists) tween->update(elapsed);
        }
    }
    hangCurtain();
    MusicBeatSubstate::update(elapsed);
    hangCurtain();
}

void CustomFadeTransition::destroy() {
    // A fade-out replaced by another sub-state, or dropped with its screen,
    // still performs its switch.
    if (rt::Ref<PxTween> tween = leTween) {
        if (rt::Callback<void()> callback = finishCallback) callback();
        tween->cancel();
    }
    MusicBeatSubstate::destroy();
}

PX_REGISTER(CustomFadeTransition, "CustomFadeTransition") {
    using S = CustomFadeTransition;
    r.field("leTween", &S::leTween);
    r.field("isTransIn", &S::isTransIn);
    r.field("transBlack", &S::transBlack);
    r.field("transGradient", &S::transGradient);
    r.staticField("finishCallback", &S::finishCallback);
    r.staticField("nextCamera", &S::nextCamera);
    r.constructor<double, bool>({rt::Dynamic(0.0), rt::Dynamic(false)});
}
