#pragma once
// One single side, with the same values as PxDirectionFlags.
#include "pixie/util/PxDirectionFlags.h"

#include <optional>

class PxDirection : public rt::Object {
    PX_CLASS(PxDirection, rt::Object)
public:
    static constexpr int32_t LEFT = PxDirectionFlags::LEFT;
    static constexpr int32_t RIGHT = PxDirectionFlags::RIGHT;
    static constexpr int32_t UP = PxDirectionFlags::UP;
    static constexpr int32_t DOWN = PxDirectionFlags::DOWN;

    // "L", "R", "U" or "D"; null for anything that is not one side.
    static std::optional<std::string> toString(int32_t value);

private:
    PxDirection() = default;
};
