/*
 * Defines the enum's runtime side, its values listed in declaration order.
 */
#include "pixie/util/PxVerticalAlign.h"

PX_ENUM_DEFINE(PxVerticalAlign, "pixie.util.PxVerticalAlign", false, TOP, CENTER, BOTTOM)
