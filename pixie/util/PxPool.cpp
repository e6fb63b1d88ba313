/*
 * Registers the pool interfaces and the untyped pool by name.
 */
#include "pixie/util/PxPool.h"

#include "pixie/util/IPxPooled.h"

PX_REGISTER_INTERFACE(IPxPool, "pixie.util.IPxPool")
PX_REGISTER_INTERFACE(IPxPooled, "pixie.util.IPxPooled", IPxDestroyable)

PX_POOL_REGISTER(rt::Object, "pixie.util.PxPool")
