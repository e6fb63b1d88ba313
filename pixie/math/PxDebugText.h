#pragma once
// The debug text of the maths values: "(label: value | label: value)",
// numbers rounded to 3 decimals. It matches the engine's debug strings so
// points, rectangles and ranges print like every other engine object.
// TODO: build it through PxStringUtil.getDebugString from LabelValuePair.weak
// pairs once that helper exists (the rounding precision then follows the
// debugger front end).
#include "runtime/Dynamic.h"

#include <initializer_list>
#include <string>
#include <utility>

std::string pxDebugText(std::initializer_list<std::pair<const char*, rt::Dynamic>> pairs);
