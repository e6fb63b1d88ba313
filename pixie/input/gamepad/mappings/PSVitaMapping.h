#pragma once
// The mapping of the PS Vita: no stick clicks, guide or triggers, and both sticks' y axes point up, so
// they are flipped.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class PSVitaMapping : public PxGamepadMapping {
    PX_CLASS(PSVitaMapping, PxGamepadMapping)
public:
    explicit PSVitaMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
    bool isAxisFlipped(int32_t axisID) const override;
};
