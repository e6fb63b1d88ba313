/*
 * Defines the reflected names of the two input kinds.
 */
#include "pixie/input/actions/PxInputType.h"

PX_ENUM_DEFINE(PxInputType, "pixie.input.actions.PxInputType", false, DIGITAL, ANALOG)
