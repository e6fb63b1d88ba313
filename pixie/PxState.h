#pragma once
// One screen of the game: a group of the screen's objects with a create
// hook, focus and resize hooks, and at most one open sub-state drawn (and
// optionally updated) over it. Sub-states open and close at the parent's
// next update (tryUpdate), never in the middle of one.
#include "pixie/group/PxTypedGroup.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxSubState;

class PxState : public PxTypedGroup<PxBasic> {
    PX_CLASS(PxState, PxTypedGroup<PxBasic>)
public:
    explicit PxState(int32_t maxSize = 0);
    ~PxState() override;

    bool persistentUpdate = false;
    bool persistentDraw = true;
    bool destroySubStates = true;
    rt::Ref<PxSubState> subState;
    rt::Ref<PxSubState> _requestedSubState;
    bool _requestSubStateReset = false;
    rt::Ref<PxSignal1> _subStateOpened;
    rt::Ref<PxSignal1> _subStateClosed;

    virtual void create() {}
    virtual void openSubState(const rt::Ref<PxSubState>& subState);
    virtual void closeSubState();
    // Whether this state agrees to be left for nextState.
    virtual bool switchTo(PxState* nextState) { return true; }
    virtual void onFocusLost() {}
    virtual void onFocus() {}
    virtual void onResize(int width, int height) {}
    virtual uint32_t get_bgColor();
    virtual uint32_t set_bgColor(uint32_t color);

    void resetSubState();
    // Updates this state and its chain of open sub-states, opening and
    // closing the requested ones on the way.
    void tryUpdate(double elapsed);

    // Made on first read; the argument is the sub-state.
    rt::Ref<PxSignal1> get_subStateOpened();
    rt::Ref<PxSignal1> get_subStateClosed();

    void destroy() override;
    void draw() override;
};
