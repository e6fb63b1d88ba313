/*
 * Turns one side into its single letter and gives scripts the four side constants and that
 * conversion by name.
 */
#include "pixie/util/PxDirection.h"

std::optional<std::string> PxDirection::toString(int32_t value) {
    switch (value) {
    case LEFT: return "L";
    case RIGHT: return "R";
    case UP: return "U";
    case DOWN: return "D";
    // Sets of several sides, such as LEFT | UP (0x0101), match no case, and neither does 0.
    default: return std::nullopt;
    }
}

PX_REGISTER(PxDirection, "pixie.util.PxDirection") {
    using D = PxDirection;
    r.staticProperty("LEFT", +[] { return D::LEFT; });
    r.staticProperty("RIGHT", +[] { return D::RIGHT; });
    r.staticProperty("UP", +[] { return D::UP; });
    r.staticProperty("DOWN", +[] { return D::DOWN; });
    r.staticMethod("toString", static_cast<std::optional<std::string> (*)(int32_t)>(&D::toString));
}
