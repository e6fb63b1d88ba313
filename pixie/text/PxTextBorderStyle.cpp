/*
 * Registers the border styles for scripts, in the enum's own order.
 */
#include "pixie/text/PxTextBorderStyle.h"

PX_ENUM_DEFINE(PxTextBorderStyle, "pixie.text.PxTextBorderStyle", true, NONE, SHADOW, OUTLINE, OUTLINE_FAST)
