/*
 * Registers the phase constants by name, so reflection gives out the same integers the C++ code
 * compares.
 */
#include "pixie/addons/transition/TransitionPhase.h"

PX_REGISTER(TransitionPhase, "pixie.addons.transition.TransitionPhase") {
    r.staticField("IN", &TransitionPhase::IN);
    r.staticField("OUT", &TransitionPhase::OUT);
    r.staticField("EMPTY", &TransitionPhase::EMPTY);
    r.staticField("FULL", &TransitionPhase::FULL);
    r.staticField("NONE", &TransitionPhase::NONE);
}
