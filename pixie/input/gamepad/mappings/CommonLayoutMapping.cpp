/*
 * Answers raw-number questions from the XInput table, apart from the guide button, and label
 * questions from the wrapped model first. An attachment set here goes to both mappings, so the two
 * stay in step.
 */
#include "pixie/input/gamepad/mappings/CommonLayoutMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"

#include <utility>

using G = PxGamepadInputID;

CommonLayoutMapping::CommonLayoutMapping(rt::Ref<PxGamepadMapping> modelMapping,
                                         std::optional<PxGamepadAttachment> attachment)
    : modelMapping(std::move(modelMapping)) {
    // Again, now that set_attachment is this class's and reaches the model.
    init(attachment);
}

// The guide test comes first, so raw 11 does not reach the XInput table.
int32_t CommonLayoutMapping::getID(int32_t rawID) const {
    if (rawID == GUIDE) return G::GUIDE;
    // The XInput table reads -1 as its guide button; here -1 is no input.
    if (rawID == -1) return -1;
    return XInputMapping::getID(rawID);
}

int32_t CommonLayoutMapping::getRawID(int32_t id) const {
    return id == G::GUIDE ? GUIDE : XInputMapping::getRawID(id);
}

// init() calls this only for a given attachment; without one the model keeps the attachment it
// already had.
PxGamepadAttachment CommonLayoutMapping::set_attachment(PxGamepadAttachment value) {
    if (modelMapping) modelMapping->set_attachment(value);
    return XInputMapping::set_attachment(value);
}

// A null from the model falls back to this layout's own inputs. A PS Vita model has no GUIDE and
// gives null, but getRawID here gives 11, so the label is "guide".
std::optional<std::string> CommonLayoutMapping::getInputLabel(int32_t id) const {
    std::optional<std::string> own = modelMapping ? modelMapping->getInputLabel(id) : std::nullopt;
    return own ? own : mappedBaseLabel(id);
}

PX_REGISTER(CommonLayoutMapping, "pixie.input.gamepad.mappings.CommonLayoutMapping") {
    r.field("modelMapping", &CommonLayoutMapping::modelMapping);
    r.constructor<rt::Ref<PxGamepadMapping>, std::optional<PxGamepadAttachment>>({rt::Dynamic(), rt::Dynamic()});
}
