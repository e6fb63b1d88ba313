/*
 * Defines the wave direction enum for the runtime under its script name.
 */
#include "pixie/addons/effects/chainable/PxWaveDirection.h"

PX_ENUM_DEFINE(PxWaveDirection, "pixie.addons.effects.chainable.PxWaveDirection", true, HORIZONTAL, VERTICAL)
