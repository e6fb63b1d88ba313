#pragma once
// The maker of a mapping's platform layer; carried for scripts, set by no mapping.
#include "runtime/Enum.h"

enum class Manufacturer { GooglePepper, AdobeWindows, Unknown };
PX_ENUM_DECLARE(Manufacturer)
