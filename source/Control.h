#pragma once
// The twelve logical controls a screen asks about: four menu directions and
// four note lanes (each up, left, right, down) and the four single controls.
#include "runtime/Enum.h"

enum class Control { UI_UP, UI_LEFT, UI_RIGHT, UI_DOWN, NOTE_UP, NOTE_LEFT, NOTE_RIGHT, NOTE_DOWN, RESET, ACCEPT, BACK, PAUSE };
PX_ENUM_DECLARE(Control)
