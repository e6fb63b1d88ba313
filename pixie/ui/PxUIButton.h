#pragma once
// The widget kit's text button: an engine button whose look is a
// three-state nine-slice picture (normal, highlighted, pressed) built at
// the button's size, with a PxUIText label centred on it, a label colour
// per state, an optional toggle, and a report to the state: a click sends
// "click_button" (sender the button, data null, its params) when
// broadcastToPxUI is set, after the click's own callback.
//
// The default look is "pixie/pixie-ui/img/button_thin.png" (three 18 × 18
// looks, slices 6,6,11,11) at 80 × 20. Kit buttons do not press when a held
// pointer slides onto them (allowSwiping false), so a press that began
// elsewhere never clicks one.
#include "pixie/ui/PxButton.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PxUIText;

// How a kit button's look is made, kept to make it again at a new size.
struct PxUISliceLook {
    // One picture holding the three looks stacked, or three pictures of one
    // look each (normal, highlighted, pressed).
    std::vector<std::string> images;
    // One slice list for every look, or one per picture.
    std::vector<std::vector<int32_t>> slices;
    bool tile = false;
    // The size of one look in the source (0: the picture's width, or its
    // height divided by three for a single picture).
    int32_t srcW = 0;
    int32_t srcH = 0;

    bool empty() const { return images.empty(); }
    // Loads the three looks at w × h into the button (3 frames); false when
    // a picture is missing.
    bool applyTo(PxTypedButton& button, int32_t w, int32_t h) const;
};

class PxUIButton : public PxButton {
    PX_CLASS(PxUIButton, PxButton)
public:
    static std::string CLICK_EVENT;

    explicit PxUIButton(double x = 0, double y = 0, const std::optional<std::string>& label = std::nullopt,
                        rt::Callback<void()> onClick = nullptr);

    // --- fields, in the order scripts list them ---------------------------------
    std::string name;
    bool broadcastToPxUI = true;
    // Sent with the click's event.
    rt::Ref<rt::Array> params;
    // A toggle flips `toggled` on every click and shows the pressed look
    // while toggled.
    bool has_toggle = false;
    bool toggled = false;
    // Label colours by state.
    uint32_t upColor = 0xFF000000;
    uint32_t overColor = 0xFF000000;
    uint32_t downColor = 0xFF000000;
    // Whether resize centres the label again.
    bool _centerLabel = true;
    PxUISliceLook _look;

    // --- the kit's operations -------------------------------------------------------
    PxUIText* getLabel() const;
    // Sets the three label colours (and applies the current one).
    void setLabelColors(uint32_t up, uint32_t over, uint32_t down);
    // The label as wide as the button, and every state's offset so that it
    // sits in the middle (the pressed state one pixel lower).
    void autoCenterLabel();
    // The look made again at the new size (or the picture scaled, without a
    // sliced look); the label follows.
    void resize(double w, double h);
    // A new sliced look (see PxUISliceLook) at w × h.
    void loadGraphicSlice9(const std::vector<std::string>& images, int32_t w, int32_t h,
                           const std::vector<std::vector<int32_t>>& slices, bool tile = false, int32_t srcW = 0,
                           int32_t srcH = 0);

    // --- overrides -------------------------------------------------------------------
    void updateStatusAnimation() override;
    void onUpHandler() override;
    void resetHelpers() override;
};
