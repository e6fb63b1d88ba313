#pragma once
// The mapping of a Wii remote seen through a Mayflash adapter: the remote's
// own layout on other raw numbers, a nunchuck's stick read as a pointer, and
// the classic controller's two sticks sharing one set of direction buttons
// (so they translate back as left-stick directions). Labels are the Wii
// remote's. A gamepad of this model reads our platform's common layout
// through CommonLayoutMapping and keeps only these labels.
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

class MayflashWiiRemoteMapping : public PxGamepadMapping {
    PX_CLASS(MayflashWiiRemoteMapping, PxGamepadMapping)
public:
    explicit MayflashWiiRemoteMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) {
        init(attachment);
    }

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;
    std::optional<std::string> getInputLabel(int32_t id) const override;

    int32_t getIDDefault(int32_t rawID) const;
    int32_t getIDNunchuk(int32_t rawID) const;
    int32_t getIDClassicController(int32_t rawID) const;
    int32_t getRawDefault(int32_t id) const;
    int32_t getRawNunchuk(int32_t id) const;
    int32_t getRawClassicController(int32_t id) const;
};
