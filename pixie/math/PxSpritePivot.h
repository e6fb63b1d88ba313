#pragma once

#include "pixie/PxSprite.h"

// The point a sprite turns about and is measured from: its position plus its
// origin. A destroyed sprite has no origin left and pivots at its position.
inline double pxPivotX(const PxSprite& s) { return s.x + (s.origin ? s.origin->x() : 0); }
inline double pxPivotY(const PxSprite& s) { return s.y + (s.origin ? s.origin->y() : 0); }
