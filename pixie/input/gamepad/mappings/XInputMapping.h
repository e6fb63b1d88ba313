#pragma once
// The mapping of XInput pads, and every pad whose model is not known; its guide button has no raw
// number, so raw -1 reads as GUIDE.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class XInputMapping : public PxGamepadMapping {
    PX_CLASS(XInputMapping, PxGamepadMapping)
public:
    explicit XInputMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
};
