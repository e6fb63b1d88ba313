#pragma once
// A button whose label is any sprite; createTextLabel renders a text once
// into a bitmap and shows that bitmap as the label.
#include "pixie/ui/PxTypedButton.h"

#include <optional>
#include <string>

class PxSpriteButton : public PxTypedButton {
    PX_CLASS(PxSpriteButton, PxTypedButton)
public:
    explicit PxSpriteButton(double x = 0, double y = 0, const rt::Ref<PxSprite>& label = nullptr,
                            rt::Callback<void()> onClick = nullptr);

    PxSpriteButton* createTextLabel(const std::optional<std::string>& text,
                                    const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                                    uint32_t color = 0x333333, const std::optional<std::string>& align = "center");
};
