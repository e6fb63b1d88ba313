/*
 * Plays a state's entering and leaving transitions and holds back a requested switch until the
 * leaving one is done. create starts the first from a covered screen, and its finish closes the
 * sub-state. For the second, switchTo calls transitionToState, which stores an exit callback and
 * covers the screen; finishTransOut then sets transOutFinished before the callback calls
 * PxG::switchState, so a repeated switchTo answers true. The static defaults and skip flags are
 * shared by all these states, and a skip flag is cleared when it is used.
 */
#include "pixie/addons/transition/PxTransitionableState.h"

#include "pixie/PxG.h"
#include "pixie/addons/transition/Transition.h"
#include "pixie/addons/transition/TransitionPhase.h"

rt::Ref<TransitionData> PxTransitionableState::defaultTransIn;
rt::Ref<TransitionData> PxTransitionableState::defaultTransOut;
bool PxTransitionableState::skipNextTransIn = false;
bool PxTransitionableState::skipNextTransOut = false;

namespace {
// An unknown type such as "wipe" counts too, although createTransition gives nothing for it.
bool shows(const rt::Ref<TransitionData>& data) { return data && data->type != "none"; }
} // namespace

PxTransitionableState::PxTransitionableState(rt::Ref<TransitionData> in, rt::Ref<TransitionData> out)
    : PxState(0), transIn(std::move(in)), transOut(std::move(out)) {
    // A default fills only a null record. To opt out of a default, pass a record of type "none",
    // which is not null yet shows nothing.
    if (!transIn && defaultTransIn) transIn = defaultTransIn;
    if (!transOut && defaultTransOut) transOut = defaultTransOut;
}

bool PxTransitionableState::get_hasTransIn() const { return shows(transIn); }
bool PxTransitionableState::get_hasTransOut() const { return shows(transOut); }

void PxTransitionableState::destroy() {
    PxState::destroy();
    // The records may be the shared defaults: dropped, not destroyed.
    transIn = nullptr;
    transOut = nullptr;
    _onExit = nullptr;
}

void PxTransitionableState::create() {
    PxState::create();
    transitionIn();
}

rt::Ref<Transition> PxTransitionableState::createTransition(const rt::Ref<TransitionData>& data) {
    if (data && (data->type == "fade" || data->type == "tiles")) return rt::make<Transition>(data);
    return nullptr;
}

void PxTransitionableState::openTransition(const rt::Ref<TransitionData>& data, int32_t startPhase,
                                           rt::Callback<void()> onFinish, int32_t runPhase) {
    rt::Ref<Transition> trans = createTransition(data);
    if (!trans) {
        // A type no effect knows (a script's record) shows nothing; finishing
        // at once keeps a switch from waiting for an effect that never runs.
        if (onFinish) onFinish();
        return;
    }
    // The effect takes its starting phase before the sub-state opens, and the finish callback is
    // in place before the motion starts, so no finish goes unheard.
    trans->setStatus(startPhase);
    openSubState(trans);
    trans->set_finishCallback(onFinish);
    trans->start(runPhase);
}

void PxTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    // Tested after get_hasTransIn, so a state with nothing to play leaves the flag set for a later
    // one.
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    // The state owns its transition, whose effect holds the finish
    // callback: the callback must not own the state back.
    openTransition(transIn, TransitionPhase::FULL, rt::weakMethod(this, &PxTransitionableState::finishTransIn),
                   TransitionPhase::OUT);
}

void PxTransitionableState::finishTransIn() { closeSubState(); }

void PxTransitionableState::transitionOut(rt::Callback<void()> onExit) {
    _onExit = onExit;
    if (get_hasTransOut()) {
        openTransition(transOut, TransitionPhase::EMPTY,
                       rt::weakMethod(this, &PxTransitionableState::finishTransOut), TransitionPhase::IN);
    } else if (onExit) {
        onExit();
    }
}

void PxTransitionableState::finishTransOut() {
    transOutFinished = true;
    // While leaving, the sub-state stays open so that it still covers this state when the switch
    // happens.
    if (!_exiting) closeSubState();
    // The local copy keeps the callable alive if the switch destroys this state and clears
    // _onExit.
    if (rt::Callback<void()> onExit = _onExit) onExit();
}

void PxTransitionableState::transitionToState(const rt::Ref<PxState>& nextState) {
    _exiting = true;
    transitionOut([nextState] { PxG::switchState(nextState); });
    // The skip comes after transitionOut because that call stores the _onExit that finishTransOut
    // runs.
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

bool PxTransitionableState::switchTo(PxState* nextState) {
    if (!get_hasTransOut()) return true;
    // Only the first request starts a transition; later ones just get the current answer. The Ref
    // caught in the callback holds the target meanwhile.
    if (!_exiting) transitionToState(rt::Ref<PxState>(nextState));
    return transOutFinished;
}

PX_REGISTER(PxTransitionableState, "pixie.addons.transition.PxTransitionableState") {
    using S = PxTransitionableState;
    const rt::Dynamic none;
    r.field("transIn", &S::transIn);
    r.field("transOut", &S::transOut);
    r.field("transOutFinished", &S::transOutFinished);
    r.field("_exiting", &S::_exiting);
    r.field("_onExit", &S::_onExit);
    r.staticField("defaultTransIn", &S::defaultTransIn);
    r.staticField("defaultTransOut", &S::defaultTransOut);
    r.staticField("skipNextTransIn", &S::skipNextTransIn);
    r.staticField("skipNextTransOut", &S::skipNextTransOut);
    r.property("hasTransIn", &S::get_hasTransIn);
    r.property("hasTransOut", &S::get_hasTransOut);
    r.method("createTransition", &S::createTransition);
    r.method("transitionIn", &S::transitionIn);
    r.method("transitionOut", &S::transitionOut, {none});
    r.method("transitionToState", &S::transitionToState);
    r.method("finishTransIn", &S::finishTransIn);
    r.method("finishTransOut", &S::finishTransOut);
    r.constructor<rt::Ref<TransitionData>, rt::Ref<TransitionData>>({none, none});
}
