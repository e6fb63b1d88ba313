/*
 * Registers the layer under its script name, adding no members.
 */
#include "pixie/system/debug/PxDebugger.h"

PX_REGISTER(PxDebugger, "pixie.system.debug.PxDebugger") {}
