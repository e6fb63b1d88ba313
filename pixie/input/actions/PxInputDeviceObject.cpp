/*
 * Builds the device record, turns it into text and registers it with reflection.
 */
#include "pixie/input/actions/PxInputDeviceObject.h"

PxInputDeviceObject::PxInputDeviceObject(PxInputDevice device, int32_t id, const std::optional<std::string>& model)
    : device(device), id(id), model(model.value_or(std::string())) {}

// Nothing is quoted or escaped, and an empty model leaves nothing after its colon, so the text
// ends in "model:}".
std::string PxInputDeviceObject::toString() const {
    return "{device:" + rt::toDynamic(device).toString() + ",id:" + std::to_string(id) + ",model:" + model + "}";
}

PX_REGISTER(PxInputDeviceObject, "pixie.input.actions.PxInputDeviceObject") {
    using O = PxInputDeviceObject;
    r.field("device", &O::device);
    r.field("id", &O::id);
    r.field("model", &O::model);
    r.method("toString", &O::toString);
    r.constructor<PxInputDevice, int32_t, std::optional<std::string>>(
        {rt::toDynamic(PxInputDevice::UNKNOWN), rt::Dynamic(0), rt::Dynamic()});
}
