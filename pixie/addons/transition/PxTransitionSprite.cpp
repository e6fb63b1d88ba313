/*
 * Drives one tile through a delay and a frame animation. start() stores the wanted phase, update()
 * counts the delay, onTime() hands the phase to setStatus(), and onFinishAnim() moves IN on to
 * FULL and OUT on to EMPTY. _finished lets that last move happen once per start().
 */
#include "pixie/addons/transition/PxTransitionSprite.h"

#include "pixie/addons/transition/GraphicTransTileDiamond.h"
#include "pixie/addons/transition/TransitionPhase.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"

PxTransitionSprite::PxTransitionSprite(double X, double Y, double delay, const rt::Dynamic& asset,
                                       int32_t graphicWidth, int32_t graphicHeight, int32_t frameRate)
    : PxSprite(X, Y), status(TransitionPhase::IN), _newStatus(TransitionPhase::NONE) {
    rt::Dynamic source = asset;
    if (source.isNull()) {
        source = rt::Dynamic(PxGraphic::fromClass(&GraphicTransTileDiamond::staticClass()).get());
        graphicWidth = graphicHeight = 32;
    }
    _delay = delay;
    loadGraphic(source, true, graphicWidth, graphicHeight);
    // The sheet is marked to stay when no sprite uses it, so it can outlive the tiles that share
    // it.
    if (graphic) {
        graphic->persist = true;
        graphic->set_destroyOnNoUse(false);
    }
    const int32_t n = numFrames;
    auto in = rt::make<rt::Array>(), out = rt::make<rt::Array>(), empty = rt::make<rt::Array>(),
         full = rt::make<rt::Array>();
    // With the 17 tiles of a built-in sheet, "in" is 1 to 15, "out" is 15 to 1, "empty" is 0 and
    // "full" is 16. With fewer than 3 frames the lists for "in" and "out" stay empty.
    for (int32_t i = 1; i <= n - 2; ++i) in->push(rt::Dynamic(i));
    for (int32_t i = n - 2; i >= 1; --i) out->push(rt::Dynamic(i));
    empty->push(rt::Dynamic(0));
    full->push(rt::Dynamic(n > 0 ? n - 1 : 0));
    animation->add("in", in, frameRate, false);
    animation->add("out", out, frameRate, false);
    animation->add("empty", empty, 0, false);
    animation->add("full", full, 0, false);
    setStatus(TransitionPhase::FULL);
}

// The tile keeps its present look until the delay runs out; a call during the delay starts the
// count again.
void PxTransitionSprite::start(int32_t newStatus) {
    _starting = true;
    _finished = false;
    _count = 0;
    _newStatus = newStatus;
}

void PxTransitionSprite::setStatus(int32_t newStatus) {
    const char* name = nullptr;
    switch (newStatus) {
    case TransitionPhase::IN: name = "in"; break;
    case TransitionPhase::OUT: name = "out"; break;
    case TransitionPhase::EMPTY:
    case TransitionPhase::NONE: name = "empty"; break;
    case TransitionPhase::FULL: name = "full"; break;
    default: break;
    }
    if (animation) {
        if (name) animation->play(std::string(name));
        // Weak: the sprite owns its controller, which must not own it back.
        animation->finishCallback = rt::weakMethod(this, &PxTransitionSprite::onFinishAnim);
    }
    // Set before the call below, since onFinishAnim() picks the next phase from status.
    status = newStatus;
    // A sheet too short for "in" or "out" has nothing to play: the tile
    // counts as having played it, or the effect would never finish.
    if ((newStatus == TransitionPhase::IN || newStatus == TransitionPhase::OUT) && animation &&
        !animation->getByName(name))
        onFinishAnim(name);
}

void PxTransitionSprite::update(double elapsed) {
    PxSprite::update(elapsed);
    if (_starting) {
        _count += elapsed;
        // With a delay of 0 the phase begins in the first update after start().
        if (_count >= _delay) onTime();
    }
}

void PxTransitionSprite::onTime() {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionPhase::NONE;
}

// _finished is set before setStatus(), so a finish reported for the closing "full" or "empty"
// animation is ignored.
void PxTransitionSprite::onFinishAnim(const std::string&) {
    if (_finished) return;
    _finished = true;
    if (status == TransitionPhase::IN)
        setStatus(TransitionPhase::FULL);
    else if (status == TransitionPhase::OUT)
        setStatus(TransitionPhase::EMPTY);
}

// The default sizes and frame rate repeat the header's; a null graphic selects the diamond sheet.
PX_REGISTER(PxTransitionSprite, "pixie.addons.transition.PxTransitionSprite") {
    using T = PxTransitionSprite;
    r.field("_delay", &T::_delay);
    r.field("_count", &T::_count);
    r.field("_starting", &T::_starting);
    r.field("_finished", &T::_finished);
    r.field("status", &T::status);
    r.field("_newStatus", &T::_newStatus);
    r.method("start", &T::start);
    r.method("setStatus", &T::setStatus);
    r.method("startStatus", &T::startStatus);
    r.method("onTime", &T::onTime);
    r.method("onFinishAnim", &T::onFinishAnim);
    r.constructor<double, double, double, rt::Dynamic, int32_t, int32_t, int32_t>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(32), rt::Dynamic(32),
         rt::Dynamic(40)});
}
