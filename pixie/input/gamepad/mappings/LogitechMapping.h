#pragma once
// The mapping of Logitech pads: numbered buttons from raw 0, which are also the device's axis numbers,
// so a moving stick would press buttons too. A gamepad of this model reads our platform's common
// layout through CommonLayoutMapping and keeps only these labels.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class LogitechMapping : public PxGamepadMapping {
    PX_CLASS(LogitechMapping, PxGamepadMapping)
public:
    explicit LogitechMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
