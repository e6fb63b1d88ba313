#pragma once
// What the action manager drops when the game switches state.
#include "runtime/Enum.h"

enum class ResetPolicy { NONE, ALL_SETS, DEFAULT_SET_ONLY };
PX_ENUM_DECLARE(ResetPolicy)
