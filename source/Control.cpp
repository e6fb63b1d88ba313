/*
 * Gives the runtime the names of Control's constants, in declaration order.
 */
#include "source/Control.h"

PX_ENUM_DEFINE(Control, "Control", false, UI_UP, UI_LEFT, UI_RIGHT, UI_DOWN, NOTE_UP, NOTE_LEFT, NOTE_RIGHT, NOTE_DOWN,
               RESET, ACCEPT, BACK, PAUSE)
