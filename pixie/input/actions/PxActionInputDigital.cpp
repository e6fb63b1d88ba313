/*
 * Registers the shared base of on/off bindings, without a constructor.
 */
#include "pixie/input/actions/PxActionInputDigital.h"

PX_REGISTER(PxActionInputDigital, "pixie.input.actions.PxActionInputDigital") {}
