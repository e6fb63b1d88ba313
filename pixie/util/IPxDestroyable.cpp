#include "pixie/util/IPxDestroyable.h"

PX_REGISTER_INTERFACE(IPxDestroyable, "pixie.util.IPxDestroyable")
