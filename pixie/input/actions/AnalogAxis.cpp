/*
 * Publishes the axis constants to reflection through getters, on a class registered as static
 * only, with the values kept in the header.
 */
#include "pixie/input/actions/AnalogAxis.h"

PX_REGISTER(AnalogAxis, "pixie.input.actions.AnalogAxis") {
    r.staticOnly();
    r.staticProperty("X_AXIS", +[] { return AnalogAxis::X_AXIS; });
    r.staticProperty("Y_AXIS", +[] { return AnalogAxis::Y_AXIS; });
    r.staticProperty("BOTH_AXES", +[] { return AnalogAxis::BOTH_AXES; });
    r.staticProperty("EITHER_AXIS", +[] { return AnalogAxis::EITHER_AXIS; });
}
