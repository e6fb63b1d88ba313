/*
 * Gives scripts the four state numbers as static properties; the predicates and matches() are not
 * registered and stay with C++.
 */
#include "pixie/input/PxInputStatus.h"

PX_REGISTER(PxInputStatus, "pixie.input.PxInputStatus") {
    using S = PxInputStatus;
    r.staticOnly();
    r.staticProperty("JUST_RELEASED", +[] { return S::JUST_RELEASED; });
    r.staticProperty("RELEASED", +[] { return S::RELEASED; });
    r.staticProperty("PRESSED", +[] { return S::PRESSED; });
    r.staticProperty("JUST_PRESSED", +[] { return S::JUST_PRESSED; });
}
