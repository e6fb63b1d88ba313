/*
 * Joins a text field and two buttons into one number that passes through fit whenever this code
 * writes it. Button clicks go through set_value, which also rewrites the field, while typing goes
 * through onFieldEdit, which leaves the text alone until update sees the field lose the focus.
 * Both ways end in report.
 */
#include "pixie/ui/PxUINumericStepper.h"

#include "pixie/math/PxMath.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

std::string PxUINumericStepper::CHANGE_EVENT = "change_numeric_stepper";

PxUINumericStepper::PxUINumericStepper(double X, double Y, double step, double defaultValue, double lowest,
                                       double highest, int32_t places)
    : PxUIGroup(X, Y), stepSize(step), min(lowest), max(highest), decimals(std::max(0, places)) {
    text_field = rt::make<PxUIInputText>(0, 0, FIELD_WIDTH, "", 8);
    text_field->broadcastToPxUI = false;
    // The stepper owns the field, so the field's callback holds it weakly; a strong reference
    // would make a cycle.
    text_field->callback = rt::weakMethod(this, &PxUINumericStepper::onFieldEdit);
    // The buttons are sized from the field's height. With side 12 they are 13 pixels square, plus
    // at x 26 and minus at 39, so they touch without overlapping.
    const auto side = static_cast<int32_t>(std::ceil(text_field->get_height()));
    button_plus = rt::make<PxUIButton>(FIELD_WIDTH + 1, -1, std::string("+"), rt::weakMethod(this, &PxUINumericStepper::onPlus));
    button_minus = rt::make<PxUIButton>(FIELD_WIDTH + 2 + side, -1, std::string("-"),
                                        rt::weakMethod(this, &PxUINumericStepper::onMinus));
    for (PxUIButton* b : {button_plus.get(), button_minus.get()}) {
        b->broadcastToPxUI = false;
        b->resize(side + 1, side + 1);
    }
    add(text_field.get());
    add(button_plus.get());
    add(button_minus.get());
    set_value(defaultValue);
}

double PxUINumericStepper::fit(double v) const {
    // Not a number: the current value stays.
    if (std::isnan(v)) return value;
    // Rounding comes before the limits, so it can't push the result out of range: with 0 decimals
    // and max 9.5, 9.7 rounds to 10 and ends as 9.5.
    v = PxMath::roundDecimal(v, decimals);
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

std::string PxUINumericStepper::valueText() const { return rt::numberToString(value); }

double PxUINumericStepper::set_value(double v) {
    value = fit(v);
    if (text_field) text_field->set_text(valueText());
    return value;
}

double PxUINumericStepper::set_min(double v) {
    min = v;
    // Fits the current value to the new limit: value 5 with a new min of 8 becomes 8, unreported.
    set_value(value);
    return min;
}

double PxUINumericStepper::set_max(double v) {
    max = v;
    set_value(value);
    return max;
}

int32_t PxUINumericStepper::set_decimals(int32_t v) {
    decimals = std::max(0, v);
    set_value(value);
    return decimals;
}

void PxUINumericStepper::report() {
    if (broadcastToPxUI) PxUI::event(CHANGE_EVENT, this, rt::Dynamic(value), params);
}

void PxUINumericStepper::onPlus() {
    rt::Ref<PxUINumericStepper> keep(this);
    // At the upper limit the value stays as it is, but the click is still reported.
    set_value(value + stepSize);
    report();
}

void PxUINumericStepper::onMinus() {
    rt::Ref<PxUINumericStepper> keep(this);
    set_value(value - stepSize);
    report();
}

void PxUINumericStepper::onFieldEdit() {
    if (!text_field) return;
    const double typed = rt::parseFloat(text_field->text);
    // Text that doesn't read as a number, such as an empty field or a lone "-", leaves the value
    // alone.
    if (std::isnan(typed)) return;
    rt::Ref<PxUINumericStepper> keep(this);
    // Written directly, since set_value would replace the text under the caret: "1." would turn
    // into "1" before the decimals could be typed.
    value = fit(typed);
    report();
}

void PxUINumericStepper::update(double elapsed) {
    PxUIGroup::update(elapsed);
    if (!text_field) return;
    // Read after the members' update, so a press elsewhere in this same frame already counts.
    // Comparing with the last frame makes the rewrite happen once, when the focus goes.
    const bool focused = text_field->hasFocus;
    // Typing done: the field shows the value it stands for.
    if (_fieldHadFocus && !focused && text_field->text != valueText()) text_field->set_text(valueText());
    _fieldHadFocus = focused;
}

void PxUINumericStepper::destroy() {
    PxUIGroup::destroy();
    text_field = PxDestroyUtil::destroy(text_field);
    button_plus = PxDestroyUtil::destroy(button_plus);
    button_minus = PxDestroyUtil::destroy(button_minus);
}

PX_REGISTER(PxUINumericStepper, "pixie.ui.PxUINumericStepper") {
    using S = PxUINumericStepper;
    const rt::Dynamic zero(0);
    r.staticField("CHANGE_EVENT", &S::CHANGE_EVENT);
    r.field("text_field", &S::text_field);
    r.field("button_plus", &S::button_plus);
    r.field("button_minus", &S::button_minus);
    r.field("stepSize", &S::stepSize);
    r.property("min", &S::min, nullptr, &S::set_min);
    r.property("max", &S::max, nullptr, &S::set_max);
    r.property("decimals", &S::decimals, nullptr, &S::set_decimals);
    r.property("value", &S::value, nullptr, &S::set_value);
    r.field("params", &S::params);
    r.method("onPlus", &S::onPlus);
    r.method("onMinus", &S::onMinus);
    r.constructor<double, double, double, double, double, double, int32_t>(
        {zero, zero, rt::Dynamic(1), zero, rt::Dynamic(-999), rt::Dynamic(999), zero});
}
