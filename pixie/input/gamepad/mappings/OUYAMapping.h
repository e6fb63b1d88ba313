#pragma once
// The mapping of OUYA pads: no back or start; the home button has a raw number far past every control.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class OUYAMapping : public PxGamepadMapping {
    PX_CLASS(OUYAMapping, PxGamepadMapping)
public:
    explicit OUYAMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
