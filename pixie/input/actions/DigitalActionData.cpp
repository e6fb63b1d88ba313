/*
 * Registers both flags and a constructor whose arguments default to false, matching the header's
 * initial values.
 */
#include "pixie/input/actions/DigitalActionData.h"

PX_REGISTER(DigitalActionData, "pixie.input.actions.DigitalActionData") {
    r.field("bActive", &DigitalActionData::bActive);
    r.field("bState", &DigitalActionData::bState);
    r.constructor<bool, bool>({rt::Dynamic(false), rt::Dynamic(false)});
}
