/*
 * Makes the sort orders and comparisons available by name.
 */
#include "pixie/util/PxSort.h"

namespace {
int32_t byYByName(int32_t order, const rt::Dynamic& first, const rt::Dynamic& second) {
    return PxSort::byValues(order, rt::getProperty(first, "y").asNumber(0), rt::getProperty(second, "y").asNumber(0));
}
} // namespace

PX_REGISTER(PxSort, "pixie.util.PxSort") {
    r.staticOnly();
    r.staticField("ASCENDING", &PxSort::ASCENDING);
    r.staticField("DESCENDING", &PxSort::DESCENDING);
    r.staticMethod("byValues", &PxSort::byValues);
    // The C++ byY is a template, so a plain function that reads the property from dynamic values
    // is registered instead.
    r.staticMethod("byY", &byYByName);
}
