#pragma once
// A set of sides held in an int32_t: each side takes its own hexadecimal
// digit, so sets read directly in hex (0x1010 is DOWN | RIGHT). Objects keep
// their touching, wasTouching and allowCollisions as such values and a
// sprite its facing. The class only carries the constants and the
// operations, each a static taking the value first, as scripts call them.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxDirectionFlags : public rt::Object {
    PX_CLASS(PxDirectionFlags, rt::Object)
public:
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;
    static constexpr int32_t NONE = 0;
    static constexpr int32_t CEILING = UP;
    static constexpr int32_t FLOOR = DOWN;
    static constexpr int32_t WALL = LEFT | RIGHT;
    static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

    static constexpr int32_t fromBools(bool left, bool right, bool up, bool down) {
        return (left ? LEFT : 0) | (right ? RIGHT : 0) | (up ? UP : 0) | (down ? DOWN : 0);
    }
    // Subset test: every side of dir is in value (so has(NONE) holds).
    static constexpr bool has(int32_t value, int32_t dir) { return (value & dir) == dir; }
    static constexpr int32_t with(int32_t value, int32_t dir) { return value | dir; }
    static constexpr int32_t without(int32_t value, int32_t dir) { return value & ~dir; }
    // Screen angle (y down) of one side or of two neighbouring sides; 0 for
    // every other set, NONE included.
    static double get_degrees(int32_t value);
    static double get_radians(int32_t value);
    // "NONE", else the set sides as "L | R | U | D" in that order.
    static std::string toString(int32_t value);

private:
    PxDirectionFlags() = default;
};
