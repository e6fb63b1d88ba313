#pragma once
// The mapping of the Switch Pro controller and joined joy-cons, with motion; the face identifiers go
// by position, so A is the pad's B.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class SwitchProMapping : public PxGamepadMapping {
    PX_CLASS(SwitchProMapping, PxGamepadMapping)
public:
    explicit SwitchProMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
