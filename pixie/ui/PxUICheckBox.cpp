/*
 * Builds a check box from a framed box, a mark, a text label and an invisible button laid over
 * them to take the clicks. A click reaches onClick, which flips the value through set_checked,
 * runs the callback and then reports to the state. Setting the value from code goes through
 * set_checked alone, so it moves the mark without a callback or report. Changes to the text or
 * label width refit the button so that the clickable area follows the label.
 */
#include "pixie/ui/PxUICheckBox.h"

#include "pixie/math/PxRect.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUIText.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/EngineImages.h"

#include <algorithm>
#include <cmath>

std::string PxUICheckBox::CLICK_EVENT = "click_check_box";

namespace {
constexpr int32_t kLabelGap = 4;
// Applied on both sides, so the mark is 6 pixels smaller than the box and centred in it.
constexpr int32_t kMarkInset = 3;
} // namespace

PxUICheckBox::PxUICheckBox(double X, double Y, const std::string& text, int32_t width, rt::Ref<rt::Array> p,
                           rt::Callback<void()> onChange)
    : PxUIGroup(X, Y), callback(std::move(onChange)), params(std::move(p)), labelWidth(width) {
    box = rt::make<PxUI9SliceSprite>(0, 0, rt::Dynamic(platform::engine_images::kUiBoxPath),
                                     PxRect::weak(0, 0, BOX_SIZE, BOX_SIZE), std::vector<int32_t>{1, 1, 14, 14});
    mark = rt::make<PxSprite>(kMarkInset, kMarkInset);
    mark->makeGraphic(BOX_SIZE - 2 * kMarkInset, BOX_SIZE - 2 * kMarkInset, 0xFF26262C);
    mark->visible = false;
    button_label = rt::make<PxUIText>(BOX_SIZE + kLabelGap, -2, labelWidth, text, 8);
    // The button belongs to this group, so its callback refers back weakly; a strong reference
    // would make a cycle that keeps both alive.
    button = rt::make<PxUIButton>(0, 0, std::nullopt, rt::weakMethod(this, &PxUICheckBox::onClick));
    // The inner button stays silent, so one click sends one report, the check box's own.
    button->broadcastToPxUI = false;
    button->_look = {};
    fitButton();
    add(box.get());
    add(mark.get());
    add(button_label.get());
    // Added last, after the parts it covers.
    add(button.get());
}

void PxUICheckBox::fitButton() {
    // The label starts 2 pixels above the box, and the button leaves out 2 at its top and 2 at its
    // bottom. A label 24 high gives a button 20 high; a short one still gets the full box height.
    const double h = std::max<double>(BOX_SIZE, button_label->get_height() - 4);
    const auto w = static_cast<int32_t>(BOX_SIZE + kLabelGap + std::max(0.0, std::ceil(button_label->get_width())));
    button->makeGraphic(std::max(1, w), static_cast<int32_t>(h), 0x00000000);
    button->set_alpha(0);
}

bool PxUICheckBox::set_checked(bool value) {
    checked = value;
    // The value is kept while the check box is hidden, but the mark waits for set_visible to show
    // it.
    if (mark) mark->visible = value && visible;
    return checked;
}

std::string PxUICheckBox::get_text() const { return button_label ? button_label->text : std::string(); }

std::string PxUICheckBox::set_text(const std::string& value) {
    if (!button_label) return value;
    button_label->set_text(value);
    fitButton();
    return value;
}

int32_t PxUICheckBox::set_labelWidth(int32_t value) {
    labelWidth = value;
    if (button_label) {
        button_label->set_fieldWidth(value);
        fitButton();
    }
    return value;
}

void PxUICheckBox::onClick() {
    rt::Ref<PxUICheckBox> keep(this);
    set_checked(!checked);
    if (callback) callback();
    // The value is read after the callback, so if that sets checked back, the report carries the
    // restored value.
    if (broadcastToPxUI) PxUI::event(CLICK_EVENT, this, rt::Dynamic(checked), params);
}

bool PxUICheckBox::set_visible(bool value) {
    PxUIGroup::set_visible(value);
    // Set after the group has handled the change, so showing an unchecked box leaves its mark
    // hidden.
    if (mark) mark->set_visible(value && checked);
    return visible;
}

void PxUICheckBox::destroy() {
    PxUIGroup::destroy();
    box = PxDestroyUtil::destroy(box);
    mark = PxDestroyUtil::destroy(mark);
    button_label = PxDestroyUtil::destroy(button_label);
    button = PxDestroyUtil::destroy(button);
    // Clearing the callback releases whatever it captured.
    callback = nullptr;
}

PX_REGISTER(PxUICheckBox, "pixie.ui.PxUICheckBox") {
    using C = PxUICheckBox;
    const rt::Dynamic none, zero(0);
    r.staticField("CLICK_EVENT", &C::CLICK_EVENT);
    r.field("box", &C::box);
    r.field("mark", &C::mark);
    r.field("button_label", &C::button_label);
    r.field("button", &C::button);
    // Script writes go through the setter, so the mark follows the value; labelWidth below refits
    // the button in the same way.
    r.property("checked", &C::checked, nullptr, &C::set_checked);
    r.field("callback", &C::callback);
    r.field("params", &C::params);
    r.property("labelWidth", &C::labelWidth, nullptr, &C::set_labelWidth);
    r.property("text", &C::get_text, &C::set_text);
    r.method("getLabel", &C::getLabel);
    r.method("onClick", &C::onClick);
    r.constructor<double, double, std::string, int32_t, rt::Ref<rt::Array>, rt::Callback<void()>>(
        {zero, zero, rt::Dynamic(""), rt::Dynamic(100), none, none});
}
