#pragma once
// Lenient reads of the atlas JSON: files come from mods, so a value of the
// wrong kind reads as absent rather than failing.
#include "runtime/Dynamic.h"
#include "runtime/Num.h"

#include <cstdint>
#include <string>

namespace atlasdata {

// Whole numbers by the number rules; anything that is not a number is 0.
inline int32_t intOf(const rt::Dynamic& v) {
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) return rt::toInt(v.asFloat());
    return 0;
}
inline double numberOf(const rt::Dynamic& v, double fallback = 0) { return v.isNumber() ? v.asFloat() : fallback; }
inline std::string textOf(const rt::Dynamic& v) { return v.isString() ? v.asString() : v.isNull() ? "" : v.toString(); }
inline rt::Array* arrayAt(const rt::Dynamic& v, std::string_view key) { return v.field(key).asArray(); }

} // namespace atlasdata
