/*
 * Turns a set of sides into a screen angle or a readable text, and registers the constants and
 * operations by name. get_radians only rescales get_degrees, so both share one table and one
 * fallback.
 */
#include "pixie/util/PxDirectionFlags.h"

#include <numbers>

double PxDirectionFlags::get_degrees(int32_t value) {
    switch (value) {
    case RIGHT: return 0;
    case DOWN | RIGHT: return 45;
    case DOWN: return 90;
    case DOWN | LEFT: return 135;
    case LEFT: return 180;
    case UP | LEFT: return -135;
    case UP: return -90;
    case UP | RIGHT: return -45;
    // Opposite sides, such as LEFT | RIGHT (0x0011), have no angle. The 0 equals the answer for
    // RIGHT, so a caller that must tell them apart has to test the set.
    default: return 0;
    }
}

double PxDirectionFlags::get_radians(int32_t value) { return std::numbers::pi / 180 * get_degrees(value); }

std::string PxDirectionFlags::toString(int32_t value) {
    if (value == NONE) return "NONE";
    std::string text;
    // Each side brings its own separator, and the first is cut off at the end: LEFT | DOWN builds
    // " | L | D" and returns "L | D". Empty text skips the cut, since substr(3) would throw on it.
    if (value & LEFT) text += " | L";
    if (value & RIGHT) text += " | R";
    if (value & UP) text += " | U";
    if (value & DOWN) text += " | D";
    // Only bits outside the four sides: nothing to name.
    return text.empty() ? text : text.substr(3);
}

PX_REGISTER(PxDirectionFlags, "pixie.util.PxDirectionFlags") {
    using D = PxDirectionFlags;
    r.staticProperty("LEFT", +[] { return D::LEFT; });
    r.staticProperty("RIGHT", +[] { return D::RIGHT; });
    r.staticProperty("UP", +[] { return D::UP; });
    r.staticProperty("DOWN", +[] { return D::DOWN; });
    r.staticProperty("NONE", +[] { return D::NONE; });
    r.staticProperty("CEILING", +[] { return D::CEILING; });
    r.staticProperty("FLOOR", +[] { return D::FLOOR; });
    r.staticProperty("WALL", +[] { return D::WALL; });
    r.staticProperty("ANY", +[] { return D::ANY; });
    r.staticMethod("fromBools", +[](bool l, bool r2, bool u, bool d) { return D::fromBools(l, r2, u, d); });
    r.staticMethod("has", +[](int32_t v, int32_t dir) { return D::has(v, dir); });
    r.staticMethod("with", +[](int32_t v, int32_t dir) { return D::with(v, dir); });
    r.staticMethod("without", +[](int32_t v, int32_t dir) { return D::without(v, dir); });
    r.staticMethod("get_degrees", &D::get_degrees);
    r.staticMethod("get_radians", &D::get_radians);
    r.staticMethod("toString", static_cast<std::string (*)(int32_t)>(&D::toString));
}
