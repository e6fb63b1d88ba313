#include "pixie/math/PxDebugText.h"

#include <cmath>

std::string pxDebugText(std::initializer_list<std::pair<const char*, rt::Dynamic>> pairs) {
    std::string text = "(";
    bool first = true;
    for (const auto& [label, value] : pairs) {
        if (!first) text += " | ";
        first = false;
        text += label;
        text += ": ";
        if (value.isNumber()) text += rt::Dynamic(std::floor(value.asFloat() * 1000.0 + 0.5) / 1000.0).toString();
        else text += value.toString();
    }
    return text + ")";
}
