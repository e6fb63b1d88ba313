#pragma once
// The input devices bindings are copied, removed and listed by: Keys (the
// keyboard) or Gamepad(id), with the engine's gamepad id (-1 for every
// gamepad). Registered enum values ("Device"); Keys is shared.
#include "runtime/Enum.h"

#include <cstdint>

using DeviceRef = rt::Ref<rt::EnumValue>;

class Device {
public:
    enum Index { Keys_ = 0, Gamepad_ = 1 };

    static const rt::EnumInfo& info();

    static rt::EnumValue* Keys() { return info().value(Keys_); }
    static DeviceRef Gamepad(int32_t id);

    // Throw rt::Error for null or a value of another enumeration: bindings
    // cannot guess which device was meant.
    static bool isKeys(const rt::EnumValue* device);
    // The gamepad id of a Gamepad value (0 for Keys).
    static int32_t gamepadId(const rt::EnumValue* device);
};
