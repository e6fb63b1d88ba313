#pragma once
// A state that can play a transition when entered and another when left,
// and holds a requested switch back until the leaving one has finished:
// switchTo answers false while it plays, and the finished transition asks
// for the switch again. A state that has started leaving always goes to
// the first target it was asked for.
#include "pixie/PxState.h"
#include "pixie/addons/transition/TransitionData.h"
#include "runtime/Callback.h"

class Transition;

class PxTransitionableState : public PxState {
    PX_CLASS(PxTransitionableState, PxState)
public:
    static rt::Ref<TransitionData> defaultTransIn;
    static rt::Ref<TransitionData> defaultTransOut;
    static bool skipNextTransIn;
    static bool skipNextTransOut;

    explicit PxTransitionableState(rt::Ref<TransitionData> transIn = nullptr, rt::Ref<TransitionData> transOut = nullptr);

    rt::Ref<TransitionData> transIn;
    rt::Ref<TransitionData> transOut;
    bool transOutFinished = false;
    bool _exiting = false;
    rt::Callback<void()> _onExit;

    bool get_hasTransIn() const;
    bool get_hasTransOut() const;

    void destroy() override;
    void create() override;
    bool switchTo(PxState* nextState) override;

    rt::Ref<Transition> createTransition(const rt::Ref<TransitionData>& data);
    void transitionIn();
    // A missing callback on a state without an out-transition does nothing.
    void transitionOut(rt::Callback<void()> onExit = nullptr);
    void transitionToState(const rt::Ref<PxState>& nextState);
    void finishTransIn();
    void finishTransOut();

private:
    void openTransition(const rt::Ref<TransitionData>& data, int32_t startPhase, rt::Callback<void()> onFinish,
                        int32_t runPhase);
};
