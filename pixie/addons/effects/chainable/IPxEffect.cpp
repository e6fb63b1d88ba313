#include "pixie/addons/effects/chainable/IPxEffect.h"

PX_REGISTER_INTERFACE(IPxEffect, "pixie.addons.effects.chainable.IPxEffect", IPxDestroyable)
