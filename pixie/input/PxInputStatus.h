#pragma once
// The state of one key or button, held in an int32_t: JUST_RELEASED -1,
// RELEASED 0, PRESSED 1, JUST_PRESSED 2. A just state is seen by exactly one
// game step. The four predicates are what every query asks; any other
// integer satisfies none of them.
#include "runtime/Reflect.h"

#include <cstdint>

class PxInputStatus : public rt::Object {
    PX_CLASS(PxInputStatus, rt::Object)
public:
    static constexpr int32_t JUST_RELEASED = -1;
    static constexpr int32_t RELEASED = 0;
    static constexpr int32_t PRESSED = 1;
    static constexpr int32_t JUST_PRESSED = 2;

    static constexpr bool isJustReleased(int32_t s) { return s == JUST_RELEASED; }
    static constexpr bool isReleased(int32_t s) { return s == RELEASED || s == JUST_RELEASED; }
    static constexpr bool isPressed(int32_t s) { return s == PRESSED || s == JUST_PRESSED; }
    static constexpr bool isJustPressed(int32_t s) { return s == JUST_PRESSED; }
    // The predicate that `status` names, applied to `state`; false for a
    // status outside -1..2.
    static constexpr bool matches(int32_t state, int32_t status) {
        switch (status) {
        case JUST_RELEASED: return isJustReleased(state);
        case RELEASED: return isReleased(state);
        case PRESSED: return isPressed(state);
        case JUST_PRESSED: return isJustPressed(state);
        default: return false;
        }
    }

private:
    PxInputStatus() = default;
};
