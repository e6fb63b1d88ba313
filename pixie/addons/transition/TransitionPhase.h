#pragma once
// The phases of a transition and of each of its parts.
#include "runtime/Reflect.h"

#include <cstdint>

class TransitionPhase : public rt::Object {
    PX_CLASS(TransitionPhase, rt::Object)
public:
    static constexpr int32_t IN = 0;    // covering, towards FULL
    static constexpr int32_t OUT = 1;   // uncovering, towards EMPTY
    static constexpr int32_t EMPTY = 2; // nothing shown
    static constexpr int32_t FULL = 3;  // the area is covered
    static constexpr int32_t NONE = -1; // nothing pending

private:
    TransitionPhase() = default;
};
