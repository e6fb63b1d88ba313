/*
 * Builds analog sticks and exposes them to reflection. A stick is filled either by the
 * constructor, from an optional settings record, or by the factory, which starts from a default
 * stick and writes its direction buttons and mode directly. Both end in the same plain fields,
 * which the debug text and the registration list by name.
 */
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"

#include "pixie/math/PxDebugText.h"
#include "runtime/Convert.h"

PxGamepadAnalogStick::PxGamepadAnalogStick(int32_t x, int32_t y, const rt::Dynamic& settings) : x(x), y(y) {
    // Without a record the header's defaults stand: directions at -1, threshold 0.5, mode BOTH.
    if (settings.isNull()) return;
    auto take = [&](const char* name, auto& into) {
        // A null field leaves its member alone, so a record holding only a threshold of 0.3
        // changes digitalThreshold and keeps all four directions at -1.
        rt::Dynamic v = rt::getField(settings, name);
        if (!v.isNull()) into = rt::fromDynamic<decltype(into)>(v);
    };
    take("up", rawUp);
    take("down", rawDown);
    take("left", rawLeft);
    take("right", rawRight);
    take("threshold", digitalThreshold);
    take("mode", mode);
}

rt::Ref<PxGamepadAnalogStick> PxGamepadAnalogStick::withDirections(int32_t x, int32_t y, int32_t up, int32_t down,
                                                                   int32_t left, int32_t right,
                                                                   PxAnalogToDigitalMode mode) {
    // No settings are passed, so digitalThreshold keeps its default of 0.5.
    auto stick = rt::make<PxGamepadAnalogStick>(x, y);
    stick->rawUp = up;
    stick->rawDown = down;
    stick->rawLeft = left;
    stick->rawRight = right;
    stick->mode = mode;
    return stick;
}

std::string PxGamepadAnalogStick::toString() const {
    return pxDebugText({{"x", x},
                        {"y", y},
                        {"rawUp", rawUp},
                        {"rawDown", rawDown},
                        {"rawLeft", rawLeft},
                        {"rawRight", rawRight},
                        {"digitalThreshold", digitalThreshold},
                        {"mode", rt::toDynamic(mode)}});
}

PX_REGISTER(PxGamepadAnalogStick, "pixie.input.gamepad.PxGamepadAnalogStick") {
    using S = PxGamepadAnalogStick;
    r.field("x", &S::x);
    r.field("y", &S::y);
    r.field("rawUp", &S::rawUp);
    r.field("rawDown", &S::rawDown);
    r.field("rawLeft", &S::rawLeft);
    r.field("rawRight", &S::rawRight);
    r.field("digitalThreshold", &S::digitalThreshold);
    r.field("mode", &S::mode);
    r.method("toString", &S::toString);
    r.constructor<int32_t, int32_t, rt::Dynamic>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic()});
}
