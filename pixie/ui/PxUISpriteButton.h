#pragma once
// The widget kit's sprite button: an engine sprite button (any sprite as
// its label, such as the drop-down's arrow) with the kit's sliced look,
// toggle and report ("click_button" after the click's callback, when
// broadcastToPxUI is set). With skipButtonUpdate it ignores the pointer.
#include "pixie/ui/PxSpriteButton.h"
#include "pixie/ui/PxUIButton.h"

#include <string>

class PxUISpriteButton : public PxSpriteButton {
    PX_CLASS(PxUISpriteButton, PxSpriteButton)
public:
    explicit PxUISpriteButton(double x = 0, double y = 0, const rt::Ref<PxSprite>& label = nullptr,
                              rt::Callback<void()> onClick = nullptr);

    std::string name;
    bool broadcastToPxUI = true;
    rt::Ref<rt::Array> params;
    bool has_toggle = false;
    bool toggled = false;
    bool skipButtonUpdate = false;
    PxUISliceLook _look;

    bool set_skipButtonUpdate(bool value) { return skipButtonUpdate = value; }
    // The look made again at the new size (or the picture scaled).
    void resize(double w, double h);
    void loadGraphicSlice9(const std::vector<std::string>& images, int32_t w, int32_t h,
                           const std::vector<std::vector<int32_t>>& slices, bool tile = false, int32_t srcW = 0,
                           int32_t srcH = 0);

    void updateButton() override;
    void updateStatusAnimation() override;
    void onUpHandler() override;
};
