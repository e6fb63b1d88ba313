#pragma once
// The header of the editors' drop-down list: a box showing the current
// choice and the arrow button. The button's hit box covers the whole
// header, so a click anywhere on it toggles the list, while the arrow draws
// at the right end.
#include "pixie/ui/PxUIGroup.h"

#include <cstdint>

class PxUISpriteButton;
class PxUIText;

class PxUIDropDownHeader : public PxUIGroup {
    PX_CLASS(PxUIDropDownHeader, PxUIGroup)
public:
    static constexpr int32_t HEIGHT = 20;

    // Parts not given are made with the kit's look at `width`.
    explicit PxUIDropDownHeader(int32_t width = 120, rt::Ref<PxSprite> background = nullptr,
                                rt::Ref<PxUIText> text = nullptr, rt::Ref<PxUISpriteButton> button = nullptr);

    rt::Ref<PxSprite> background;
    rt::Ref<PxUIText> text;
    rt::Ref<PxUISpriteButton> button;

    void destroy() override;
};
