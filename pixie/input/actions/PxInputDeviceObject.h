#pragma once
// A device described as a plain record: its kind, id and model name.
#include "pixie/input/actions/PxInputDevice.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class PxInputDeviceObject : public rt::Object {
    PX_CLASS(PxInputDeviceObject, rt::Object)
public:
    // A missing model is kept as the empty text.
    explicit PxInputDeviceObject(PxInputDevice device = PxInputDevice::UNKNOWN, int32_t id = 0,
                                 const std::optional<std::string>& model = std::nullopt);

    PxInputDevice device;
    int32_t id;
    std::string model;

    std::string toString() const override;
};
