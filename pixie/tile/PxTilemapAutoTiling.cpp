/*
 * Defines the enum's runtime names, listed in their declaration order.
 */
#include "pixie/tile/PxTilemapAutoTiling.h"

PX_ENUM_DEFINE(PxTilemapAutoTiling, "pixie.tile.PxTilemapAutoTiling", false, OFF, AUTO, ALT, FULL)
