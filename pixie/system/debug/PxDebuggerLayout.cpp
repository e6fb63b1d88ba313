/*
 * Registers the enum's values for scripts in their declared order.
 */
#include "pixie/system/debug/PxDebuggerLayout.h"

PX_ENUM_DEFINE(PxDebuggerLayout, "pixie.system.debug.PxDebuggerLayout", false, STANDARD, MICRO, BIG, TOP, LEFT, RIGHT)
