#include "pixie/util/PxAxes.h"

#include "runtime/Error.h"
#include "runtime/Text.h"

int32_t PxAxes::fromString(const std::optional<std::string>& text) {
    if (!text) return NONE;
    std::string lower = rt::toLower(*text);
    if (lower.empty() || lower == "none") return NONE;
    if (lower == "x") return X;
    if (lower == "y") return Y;
    if (lower == "both" || lower == "xy" || lower == "yx") return XY;
    throw rt::Error("Invalid axes value: " + *text);
}

std::optional<std::string> PxAxes::toString(int32_t value) {
    switch (value) {
    case NONE: return "none";
    case X: return "x";
    case Y: return "y";
    case XY: return "xy";
    default: return std::nullopt;
    }
}

PX_REGISTER(PxAxes, "pixie.util.PxAxes") {
    using A = PxAxes;
    r.staticProperty("X", +[] { return A::X; });
    r.staticProperty("Y", +[] { return A::Y; });
    r.staticProperty("XY", +[] { return A::XY; });
    r.staticProperty("NONE", +[] { return A::NONE; });
    r.staticMethod("get_x", +[](int32_t v) { return A::get_x(v); });
    r.staticMethod("get_y", +[](int32_t v) { return A::get_y(v); });
    r.staticMethod("get_self", +[](int32_t v) { return A::get_self(v); });
    r.staticMethod("fromBools", +[](bool x, bool y) { return A::fromBools(x, y); });
    r.staticMethod("fromString", &A::fromString);
    r.staticMethod("toString", static_cast<std::optional<std::string> (*)(int32_t)>(&A::toString));
}
