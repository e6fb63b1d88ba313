#pragma once
// The widget kit's number field: a text field with a + and a − button to
// its right. `value` always lies from `min` to `max` and is rounded to
// `decimals` places (halves up, at every step: ten steps of 0.1 from 0 make
// exactly 1).
//
// The user's changes report "change_numeric_stepper" (sender the stepper,
// data the value, its params) when broadcastToPxUI is set: a click on +
// or −, and every edit of the field that reads as a number (the value is
// kept in range at once; the field shows it again once it loses the
// focus). Setting `value` from code reports nothing. The field's own
// reports are off; editors that block keys while typing ask
// `text_field.hasFocus`.
#include "pixie/ui/PxUIGroup.h"

#include <cstdint>
#include <string>

class PxUIButton;
class PxUIInputText;

class PxUINumericStepper : public PxUIGroup {
    PX_CLASS(PxUINumericStepper, PxUIGroup)
public:
    static std::string CHANGE_EVENT;
    static constexpr int32_t FIELD_WIDTH = 25;

    explicit PxUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0,
                                double min = -999, double max = 999, int32_t decimals = 0);

    // --- fields, in the order scripts list them -----------------------------------
    rt::Ref<PxUIInputText> text_field;
    rt::Ref<PxUIButton> button_plus;
    rt::Ref<PxUIButton> button_minus;
    double stepSize = 1;
    double min = -999;
    double max = 999;
    int32_t decimals = 0;
    double value = 0;
    rt::Ref<rt::Array> params;
    bool _fieldHadFocus = false;

    // In range and rounded; the field shows it.
    double set_value(double v);
    double set_min(double v);
    double set_max(double v);
    int32_t set_decimals(int32_t v);
    // v kept in range and rounded to the places.
    double fit(double v) const;
    // The value as the field shows it.
    std::string valueText() const;

    // The user's + and − clicks, and an edit of the field.
    void onPlus();
    void onMinus();
    void onFieldEdit();

    void update(double elapsed) override;
    void destroy() override;

private:
    void report();
};
