#pragma once
// The mapping of a Wii remote, read by what is plugged into it: the remote
// alone (held sideways, its d-pad on axes 0 and 1 driving the fake d-pad
// buttons), with a nunchuck, or with a classic controller. Each attachment
// has its own table both ways and its own sticks; the remote's tilt axes
// count as motion and are not translated back.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class WiiRemoteMapping : public PxGamepadMapping {
    PX_CLASS(WiiRemoteMapping, PxGamepadMapping)
public:
    explicit WiiRemoteMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    bool isAxisFlipped(int32_t axisID) const override;
    bool isAxisForMotion(int32_t id) const override;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;
    std::optional<std::string> getInputLabel(int32_t id) const override;

    int32_t getIDDefault(int32_t rawID) const;
    int32_t getIDNunchuk(int32_t rawID) const;
    int32_t getIDClassicController(int32_t rawID) const;
    int32_t getRawDefault(int32_t id) const;
    int32_t getRawNunchuk(int32_t id) const;
    int32_t getRawClassicController(int32_t id) const;

    // The Wii labels (also the Mayflash adapter's): null where the
    // attachment has none of its own.
    static std::optional<std::string> getWiiInputLabel(int32_t id, PxGamepadAttachment attachment);
    static std::optional<std::string> getLabelDefault(int32_t id);
    static std::optional<std::string> getLabelNunchuk(int32_t id);
    static std::optional<std::string> getLabelClassicController(int32_t id);
};
