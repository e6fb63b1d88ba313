/*
 * Makes the enum's three values known to reflection by name.
 */
#include "pixie/input/gamepad/mappings/Manufacturer.h"

PX_ENUM_DEFINE(Manufacturer, "pixie.input.gamepad.mappings.Manufacturer", false, GooglePepper, AdobeWindows, Unknown)
