#include "pixie/util/PxPool.h"

PX_POOL_REGISTER(rt::Object, "pixie.util.PxPool")
