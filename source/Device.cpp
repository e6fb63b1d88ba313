/*
 * Builds one two-value enumeration on the first call of info(), then makes and reads values
 * against it.
 */
#include "source/Device.h"

#include "runtime/Error.h"

const rt::EnumInfo& Device::info() {
    static const rt::EnumInfo* enumInfo = [] {
        auto* i = new rt::EnumInfo("Device", {{"Keys", 0}, {"Gamepad", 1}});
        rt::registerEnum(i);
        return i;
    }();
    return *enumInfo;
}

DeviceRef Device::Gamepad(int32_t id) {
    rt::Dynamic arg(id);
    return info().createByIndex(Gamepad_, rt::Args(&arg, 1));
}

bool Device::isKeys(const rt::EnumValue* device) {
    // The type is compared by address, which works because info() keeps a single EnumInfo.
    if (!device || device->type != &info()) throw rt::Error("Invalid device: " + (device ? device->toString() : std::string("null")));
    return device->index == Keys_;
}

int32_t Device::gamepadId(const rt::EnumValue* device) {
    return isKeys(device) ? 0 : device->params[0].asInt();
}

namespace {
// Registers the enumeration during static initialisation, without waiting for a first use.
const bool registered = (Device::info(), true);
}
