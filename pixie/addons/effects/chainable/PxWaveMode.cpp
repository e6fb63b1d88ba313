/*
 * Defines the wave mode enum for the runtime under its script name.
 */
#include "pixie/addons/effects/chainable/PxWaveMode.h"

PX_ENUM_DEFINE(PxWaveMode, "pixie.addons.effects.chainable.PxWaveMode", true, ALL, START, END)
