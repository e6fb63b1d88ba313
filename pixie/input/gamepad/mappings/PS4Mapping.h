#pragma once
// The mapping of PS4 pads, with motion and the touch pad as pointer; the triggers are not translated
// back.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class PS4Mapping : public PxGamepadMapping {
    PX_CLASS(PS4Mapping, PxGamepadMapping)
public:
    explicit PS4Mapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
