#include "pixie/math/PxDebugText.h"

#include "runtime/Text.h"

#include <cmath>

std::string pxDebugText(std::initializer_list<std::pair<const char*, rt::Dynamic>> pairs) {
    // Every pair ends in " | "; the last separator is cut and the blanks
    // around the text trimmed, so a value whose text ends in blanks loses
    // them too, as in every engine object's debug text.
    std::string text = "(";
    for (const auto& [label, value] : pairs) {
        text += label;
        text += ": ";
        if (value.isNumber()) text += rt::Dynamic(std::floor(value.asFloat() * 1000.0 + 0.5) / 1000.0).toString();
        else text += value.toString();
        text += " | ";
    }
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return rt::trim(text) + ")";
}
