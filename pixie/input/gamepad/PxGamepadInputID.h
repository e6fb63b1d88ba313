#pragma once
// The engine's model-independent gamepad inputs: one integer per button,
// trigger, stick, d-pad direction, motion and pointer axis, extra button and
// stick direction, plus the pseudo-identifiers ANY and NONE. Each model's
// mapping translates its raw control numbers to these and back; bindings
// are lists of them and menus show them by name. 22 to 25 name nothing.
#include "runtime/Reflect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct PxNamedInt;

class PxGamepadInputID : public rt::Object {
    PX_CLASS(PxGamepadInputID, rt::Object)
public:
    static constexpr int32_t ANY = -2, NONE = -1;
    static constexpr int32_t A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
                             LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10, DPAD_UP = 11, DPAD_DOWN = 12,
                             DPAD_LEFT = 13, DPAD_RIGHT = 14, LEFT_TRIGGER_BUTTON = 15, RIGHT_TRIGGER_BUTTON = 16,
                             LEFT_TRIGGER = 17, RIGHT_TRIGGER = 18, LEFT_ANALOG_STICK = 19, RIGHT_ANALOG_STICK = 20,
                             DPAD = 21;
    static constexpr int32_t TILT_PITCH = 26, TILT_ROLL = 27, POINTER_X = 28, POINTER_Y = 29;
    static constexpr int32_t EXTRA_0 = 30, EXTRA_1 = 31, EXTRA_2 = 32, EXTRA_3 = 33;
    static constexpr int32_t LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
                             LEFT_STICK_DIGITAL_LEFT = 37, RIGHT_STICK_DIGITAL_UP = 38,
                             RIGHT_STICK_DIGITAL_RIGHT = 39, RIGHT_STICK_DIGITAL_DOWN = 40,
                             RIGHT_STICK_DIGITAL_LEFT = 41;

    // The 38 real inputs (A to RIGHT_STICK_DIGITAL_LEFT) in table order;
    // the button lists have one property for each.
    static constexpr size_t NUM_INPUTS = 38;
    static std::span<const PxNamedInt, NUM_INPUTS> inputs();

    // Name to identifier and back: ANY and the 38 inputs (NONE is only a
    // constant).
    static const rt::Ref<rt::Map>& get_fromStringMap();
    static const rt::Ref<rt::Map>& get_toStringMap();

    // Any capitalisation of a name gives its identifier, anything else NONE;
    // nothing is trimmed.
    static int32_t fromString(std::string_view text);
    // The name, or nothing for an identifier without one (NONE included).
    static std::optional<std::string> toString(int32_t id);

private:
    PxGamepadInputID() = default;
};
