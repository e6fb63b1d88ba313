#pragma once
// The widget kit's check box: a small box, a mark shown while `checked`,
// and a label to its right. A click anywhere on the box or its label
// (through the box's cameras and scroll factor) flips `checked`, runs
// `callback`, then reports "click_check_box" (sender the box, data the new
// checked state, its params) when broadcastToPxUI is set. Setting `checked`
// from code runs and reports nothing.
#include "pixie/ui/PxUIGroup.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <string>

class PxUIButton;
class PxUI9SliceSprite;
class PxUIText;

class PxUICheckBox : public PxUIGroup {
    PX_CLASS(PxUICheckBox, PxUIGroup)
public:
    static std::string CLICK_EVENT;
    static constexpr int32_t BOX_SIZE = 12;

    explicit PxUICheckBox(double x = 0, double y = 0, const std::string& label = "", int32_t labelWidth = 100,
                          rt::Ref<rt::Array> params = nullptr, rt::Callback<void()> callback = nullptr);

    // --- fields, in the order scripts list them -----------------------------------
    rt::Ref<PxUI9SliceSprite> box;
    rt::Ref<PxSprite> mark;
    rt::Ref<PxUIText> button_label;
    // The click area over the box and the label (draws nothing).
    rt::Ref<PxUIButton> button;
    bool checked = false;
    rt::Callback<void()> callback;
    rt::Ref<rt::Array> params;
    int32_t labelWidth = 100;

    bool set_checked(bool value);
    PxUIText* getLabel() const { return button_label.get(); }
    std::string get_text() const;
    std::string set_text(const std::string& value);
    int32_t set_labelWidth(int32_t value);

    // The click: what a user's click does.
    void onClick();
    // The mark shows with the box only while checked.
    bool set_visible(bool value) override;
    void destroy() override;

private:
    void fitButton();
};
