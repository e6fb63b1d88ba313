#pragma once
// A gamepad's query object for one button state: check by identifier or raw
// number, and whether any, all or none of the gamepad's buttons have the
// state. The gamepad owns its lists, so the way back to it is weak; a list
// whose gamepad is gone answers false (NONE: true).
#include "runtime/Reflect.h"

#include <cstdint>

class PxGamepad;

class PxBaseGamepadList : public rt::Object {
    PX_CLASS(PxBaseGamepadList, rt::Object)
public:
    explicit PxBaseGamepadList(int32_t status = 0, PxGamepad* gamepad = nullptr);

    int32_t status = 0;
    rt::Weak<PxGamepad> gamepad;
    PxGamepad* get_gamepad() const;

    bool check(int32_t id) const;
    bool checkRaw(int32_t rawID) const;
    bool get_ANY() const;
    bool get_ALL() const;
    bool get_NONE() const;
};
