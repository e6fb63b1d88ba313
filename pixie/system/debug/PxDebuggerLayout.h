#pragma once
// The ways a debugger could lay its windows out. Nothing in this build
// arranges windows by it; scripts make values by constructor name.
#include "runtime/Enum.h"

enum class PxDebuggerLayout { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };
PX_ENUM_DECLARE(PxDebuggerLayout)
