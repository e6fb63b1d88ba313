/*
 * Defines the runtime's record of PxRenderMethod, its values listed in the enum's order.
 */
#include "pixie/PxRenderMethod.h"

PX_ENUM_DEFINE(PxRenderMethod, "pixie.PxRenderMethod", false, DRAW_TILES, BLITTING)
