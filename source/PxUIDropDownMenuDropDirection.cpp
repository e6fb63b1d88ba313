/*
 * Defines the enum for the runtime, its values in declaration order.
 */
#include "source/PxUIDropDownMenuDropDirection.h"

PX_ENUM_DEFINE(PxUIDropDownMenuDropDirection, "PxUIDropDownMenuDropDirection", false, Automatic, Down, Up)
