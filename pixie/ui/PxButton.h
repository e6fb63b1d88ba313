#pragma once
// A button whose label is a text: an 80-pixel-wide caption, centred, in the
// engine's default font, three pixels below the button's top.
#include "pixie/ui/PxTypedButton.h"

#include <optional>
#include <string>

class PxText;

class PxButton : public PxTypedButton {
    PX_CLASS(PxButton, PxTypedButton)
public:
    explicit PxButton(double x = 0, double y = 0, const std::optional<std::string>& text = std::nullopt,
                      rt::Callback<void()> onClick = nullptr);

    // The label as a text (null without a label).
    PxText* textLabel() const;

    std::optional<std::string> get_text() const;
    std::optional<std::string> set_text(const std::optional<std::string>& text);
    void initLabel(const std::optional<std::string>& text);
    void resetHelpers() override;
};
