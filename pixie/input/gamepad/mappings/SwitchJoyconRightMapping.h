#pragma once
// The mapping of a right joy-con held sideways: its one stick is the left stick.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class SwitchJoyconRightMapping : public PxGamepadMapping {
    PX_CLASS(SwitchJoyconRightMapping, PxGamepadMapping)
public:
    explicit SwitchJoyconRightMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) {
        init(attachment);
    }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
