/*
 * Registers the three horizontal alignments under their script name.
 */
#include "pixie/util/PxHorizontalAlign.h"

PX_ENUM_DEFINE(PxHorizontalAlign, "pixie.util.PxHorizontalAlign", false, LEFT, CENTER, RIGHT)
