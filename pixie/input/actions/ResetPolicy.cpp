/*
 * Defines the reflected ResetPolicy names, in the header's order.
 */
#include "pixie/input/actions/ResetPolicy.h"

PX_ENUM_DEFINE(ResetPolicy, "pixie.input.actions.ResetPolicy", false, NONE, ALL_SETS, DEFAULT_SET_ONLY)
