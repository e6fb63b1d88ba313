#pragma once
// PxG.signals: the named signals of the frame loop and of state switches.
// preStateCreate carries the new state, gameResized the width and height;
// the others carry nothing.
#include "pixie/util/PxSignal.h"
#include "runtime/Reflect.h"

class SignalFrontEnd : public rt::Object {
    PX_CLASS(SignalFrontEnd, rt::Object)
public:
    rt::Ref<PxSignal0> preStateSwitch = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> postStateSwitch = rt::make<PxSignal0>();
    rt::Ref<PxSignal1> preStateCreate = rt::make<PxSignal1>();
    rt::Ref<PxSignal0> postGameReset = rt::make<PxSignal0>();
    rt::Ref<PxSignal2> gameResized = rt::make<PxSignal2>();
    rt::Ref<PxSignal0> preGameReset = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> preGameStart = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> postGameStart = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> preUpdate = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> postUpdate = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> preDraw = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> postDraw = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> focusGained = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> focusLost = rt::make<PxSignal0>();

    // Older names for two of the signals above.
    rt::Ref<PxSignal0> get_stateSwitched() const { return preStateSwitch; }
    rt::Ref<PxSignal0> get_gameStarted() const { return postGameStart; }
};
