#pragma once
// A group of any engine objects.
#include "pixie/group/PxTypedGroup.h"

using PxGroup = PxTypedGroup<PxBasic>;
