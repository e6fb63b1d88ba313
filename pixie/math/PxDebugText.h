#pragma once
// The debug text of engine values, "(label: value | label: value)", built
// the engine's way: each pair taken from the LabelValuePair pool and handed
// to PxStringUtil.getDebugString, which rounds numbers to the debugger's
// precision and gives the pairs back.
#include "runtime/Dynamic.h"

#include <initializer_list>
#include <string>
#include <utility>

std::string pxDebugText(std::initializer_list<std::pair<const char*, rt::Dynamic>> pairs);
