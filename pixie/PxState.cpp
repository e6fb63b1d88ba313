/*
 * Runs a chain of screens, each holding at most one sub-state. Open and close calls only record a
 * request in a flag and a pending reference. tryUpdate walks down the chain from this state, and
 * where it finds the flag set it has resetSubState swap the held sub-state for the pending one.
 * Drawing passes down the same chain, parent before child.
 */
#include "pixie/PxState.h"

#include "pixie/PxG.h"
#include "pixie/PxSubState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"

PxState::PxState(int32_t maxSize) : PxTypedGroup<PxBasic>(maxSize) {}
PxState::~PxState() = default;

// A second call before the swap replaces the first, so only the last requested sub-state opens.
void PxState::openSubState(const rt::Ref<PxSubState>& requested) {
    _requestSubStateReset = true;
    _requestedSubState = requested;
}

// Leaves _requestedSubState alone: normally it is null and the swap opens nothing, but a sub-state
// requested earlier and still pending opens all the same.
void PxState::closeSubState() { _requestSubStateReset = true; }

uint32_t PxState::get_bgColor() { return PxG::cameras ? PxG::cameras->get_bgColor() : 0xFF000000u; }

uint32_t PxState::set_bgColor(uint32_t color) {
    if (PxG::cameras) PxG::cameras->set_bgColor(color);
    return color;
}

void PxState::resetSubState() {
    if (rt::Ref<PxSubState> closing = subState) {
        if (closing->closeCallback) {
            // Runs a copy, so the callback may replace or clear closeCallback while it runs.
            auto callback = closing->closeCallback;
            callback();
        }
        if (_subStateClosed) _subStateClosed->dispatchWith<PxState*>(closing.get());
        if (destroySubStates) closing->destroy();
    }

    subState = _requestedSubState;
    _requestedSubState = nullptr;

    if (rt::Ref<PxSubState> opening = subState) {
        if (!persistentUpdate && PxG::inputs) PxG::inputs->onStateSwitch();
        // Set before create, which can then already reach its parent.
        opening->_parentState = this;
        // create runs once per sub-state: one kept by destroySubStates = false and opened again is
        // not built a second time.
        if (!opening->_created) {
            opening->_created = true;
            opening->create();
        }
        if (opening->openCallback) {
            auto callback = opening->openCallback;
            callback();
        }
        if (_subStateOpened) _subStateOpened->dispatchWith<PxState*>(opening.get());
    }
}

void PxState::tryUpdate(double elapsed) {
    rt::Ref<PxState> state(this);
    while (state) {
        // Tested before the swap below: without persistentUpdate, the call that closes a sub-state
        // still skips this state, which resumes on the next call.
        if (state->persistentUpdate || !state->subState) state->update(elapsed);
        if (state->_requestSubStateReset) {
            // Cleared first, so a request made by a callback or by create during the swap survives
            // until the next update.
            state->_requestSubStateReset = false;
            state->resetSubState();
        }
        // Read after the swap, so a sub-state just opened gets its first update in this same call.
        state = state->subState;
    }
}

rt::Ref<PxSignal1> PxState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened = rt::make<PxSignal1>();
    return _subStateOpened;
}

rt::Ref<PxSignal1> PxState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed = rt::make<PxSignal1>();
    return _subStateClosed;
}

void PxState::destroy() {
    if (_subStateOpened) _subStateOpened->destroy();
    if (_subStateClosed) _subStateClosed->destroy();
    if (rt::Ref<PxSubState> open = subState) {
        // Detached before its destroy runs, so nothing reaches it through this state meanwhile.
        // destroySubStates is not consulted here.
        subState = nullptr;
        open->destroy();
    }
    PxTypedGroup<PxBasic>::destroy();
}

void PxState::draw() {
    if (persistentDraw || !subState) PxTypedGroup<PxBasic>::draw();
    if (rt::Ref<PxSubState> open = subState) open->draw();
}

PX_REGISTER(PxState, "pixie.PxState") {
    r.field("persistentUpdate", &PxState::persistentUpdate);
    r.field("persistentDraw", &PxState::persistentDraw);
    r.field("destroySubStates", &PxState::destroySubStates);
    r.field("subState", &PxState::subState);
    r.field("_requestedSubState", &PxState::_requestedSubState);
    r.field("_requestSubStateReset", &PxState::_requestSubStateReset);
    r.field("_subStateOpened", &PxState::_subStateOpened);
    r.field("_subStateClosed", &PxState::_subStateClosed);
    r.property("subStateOpened", &PxState::_subStateOpened, &PxState::get_subStateOpened, nullptr);
    r.property("subStateClosed", &PxState::_subStateClosed, &PxState::get_subStateClosed, nullptr);
    r.property("bgColor", &PxState::get_bgColor, &PxState::set_bgColor);
    r.method("create", &PxState::create);
    r.method("openSubState", &PxState::openSubState);
    r.method("closeSubState", &PxState::closeSubState);
    r.method("resetSubState", &PxState::resetSubState);
    r.method("tryUpdate", &PxState::tryUpdate);
    r.method("switchTo", &PxState::switchTo);
    r.method("onFocusLost", &PxState::onFocusLost);
    r.method("onFocus", &PxState::onFocus);
    r.method("onResize", &PxState::onResize);
    r.constructor<int32_t>({rt::Dynamic(0)});
}
