#pragma once
// Which axes a helper acts on (centring an object, camera and tween
// helpers), held in an int32_t: X 0x01, Y 0x10, XY both, NONE neither.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class PxAxes : public rt::Object {
    PX_CLASS(PxAxes, rt::Object)
public:
    static constexpr int32_t X = 0x01;
    static constexpr int32_t Y = 0x10;
    static constexpr int32_t XY = X | Y;
    static constexpr int32_t NONE = 0;

    static constexpr bool get_x(int32_t value) { return value == X || value == XY; }
    static constexpr bool get_y(int32_t value) { return value == Y || value == XY; }
    static constexpr int32_t get_self(int32_t value) { return value; }
    static constexpr int32_t fromBools(bool x, bool y) { return (x ? X : 0) | (y ? Y : 0); }
    // Case-insensitive "x", "y", "xy", "yx", "both", "none"; null or empty
    // is NONE. Anything else throws "Invalid axes value: <text>".
    static int32_t fromString(const std::optional<std::string>& text);
    // "none", "x", "y", "xy"; null for any other value.
    static std::optional<std::string> toString(int32_t value);

private:
    PxAxes() = default;
};
