#pragma once
// The mapping of MFi pads: the XInput layout with a guide button; like PS4 pads, the triggers are not
// translated back.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class MFiMapping : public PxGamepadMapping {
    PX_CLASS(MFiMapping, PxGamepadMapping)
public:
    explicit MFiMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
};
