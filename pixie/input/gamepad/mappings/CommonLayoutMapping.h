#pragma once
// The translation of a pad whose model's own table numbers another input
// layer's controls. Our platform hands every controller over in one common
// layout (axes 0 to 5, then A, B, X, Y, BACK, GUIDE, START, the stick
// clicks, the shoulders and the d-pad as raw 6 to 20, face buttons by
// position), so this reads the XInput numbers and sticks, with the guide
// button at its place in that layout. The labels stay the model's (a
// Logitech pad's A is still "2"): an attachment set here reaches the model's
// mapping too, so its labels follow it.
#include "pixie/input/gamepad/mappings/XInputMapping.h"

class CommonLayoutMapping : public XInputMapping {
    PX_CLASS(CommonLayoutMapping, XInputMapping)
public:
    // The guide button's raw number: the platform's sixth button.
    static constexpr int32_t GUIDE = 11;

    explicit CommonLayoutMapping(rt::Ref<PxGamepadMapping> modelMapping = nullptr,
                                 std::optional<PxGamepadAttachment> attachment = std::nullopt);

    // The model's own mapping, asked for labels only; null gives the shared
    // labels.
    rt::Ref<PxGamepadMapping> modelMapping;

    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;
    std::optional<std::string> getInputLabel(int32_t id) const override;
};
