/*
 * Shows a list of option rows and turns key presses into changes of the selected one. addGroups
 * has to run before addRows, which fills the groups from optionsArray; changeSelection then sets
 * curOption, without which editSelected does nothing. Each frame update moves the cursor first and
 * edits second, so an edit lands on the newly chosen row. An edit stores its value before calling
 * the option's change, which can then read the new setting.
 */
#include "source/options/OptionRowsSubstate.h"

#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/CheckboxThingie.h"
#include "source/Controls.h"
#include "source/GameplayOption.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"

namespace {

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

} // namespace

OptionRowsSubstate::OptionRowsSubstate() = default;
OptionRowsSubstate::~OptionRowsSubstate() = default;

GameplayOption* OptionRowsSubstate::row(int32_t index) const {
    if (!optionsArray || index < 0) return nullptr;
    return dynamic_cast<GameplayOption*>(optionsArray->get(index).asObject());
}

void OptionRowsSubstate::addGroups() {
    grpOptions = rt::make<PxTypedGroup<Alphabet>>();
    add(grpOptions.get());
    grpTexts = rt::make<PxTypedGroup<AttachedText>>();
    add(grpTexts.get());
    checkboxGroup = rt::make<PxTypedGroup<CheckboxThingie>>();
    add(checkboxGroup.get());
}

// A bool row gets a checkbox and any other type a value text, so a position in either group is not
// a row number; ID carries that. With bool, int, bool rows, the second checkbox is member 1 but
// has ID 2.
void OptionRowsSubstate::addRows(const RowLook& look) {
    for (int32_t i = 0; optionsArray && i < optionsArray->length(); ++i) {
        rt::Ref<GameplayOption> option(row(i));
        if (!option) continue;
        auto label = rt::make<Alphabet>(0, 70 * i, option->name, look.bold, false, look.typingSpeed, look.textSize);
        label->set_x(label->x + 300);
        label->isMenuItem = true;
        label->xAdd = look.xAdd;
        label->targetY = i;
        grpOptions->add(label.get());

        if (option->get_type() == "bool") {
            auto box = rt::make<CheckboxThingie>(label->x - 105, label->y, option->getValue() == rt::Dynamic(true));
            box->sprTracker = label;
            box->offsetY = look.checkboxOffsetY;
            box->ID = i;
            checkboxGroup->add(box.get());
            label->xAdd += look.checkboxXAdd;
        } else {
            label->set_x(label->x + look.valueRowShift);
            label->xAdd += look.valueRowShift;
            auto value = rt::make<AttachedText>(option->getValue().toString(), label->get_width() + 80, 0,
                                                look.valueBold, look.valueScale);
            value->sprTracker = label;
            value->copyAlpha = true;
            value->ID = i;
            grpTexts->add(value.get());
            option->setChild(value);
        }
        // Runs before the text is first formatted, so a display format changed by rowAdded shows
        // from the start.
        rowAdded(*option);
        updateTextFrom(option.get());
    }
}

void OptionRowsSubstate::changeSelection(int32_t change) {
    const int32_t count = optionsArray ? optionsArray->length() : 0;
    curSelected += change;
    curSelected = wrapSelection(curSelected, count);

    for (int32_t i = 0; grpOptions && i < grpOptions->length; ++i) {
        Alphabet* label = grpOptions->member(i);
        if (!label) continue;
        // Distance from the selected row: with row 2 chosen, rows 0 to 3 get -2, -1, 0 and 1, and
        // the one at 0 is fully opaque.
        label->targetY = i - curSelected;
        label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }
    for (int32_t i = 0; grpTexts && i < grpTexts->length; ++i) {
        AttachedText* text = grpTexts->member(i);
        if (text) text->set_alpha(text->ID == curSelected ? 1 : 0.6);
    }
    // curOption still points at the previous row during this call; code in it that needs the new
    // row must use curSelected.
    selectionShown();
    curOption = row(curSelected);
    playSound("scrollMenu");
}

// The sound marks the end of a scroll, whose steps are silent. A shorter press already had its
// sound in pressStep.
void OptionRowsSubstate::clearHold() {
    if (holdTime > 0.5) playSound("scrollMenu");
    holdTime = 0;
}

void OptionRowsSubstate::reloadCheckboxes() {
    for (int32_t i = 0; checkboxGroup && i < checkboxGroup->length; ++i) {
        CheckboxThingie* box = checkboxGroup->member(i);
        if (!box) continue;
        GameplayOption* option = row(box->ID);
        box->set_daValue(option && option->getValue() == rt::Dynamic(true));
    }
}

// Percent rows store a fraction and show it times 100, so 0.5 reads as 50. A whole 1 may be held
// as an int and stays one, giving 100; its product is formed in 64 bits to avoid signed overflow.
void OptionRowsSubstate::updateTextFrom(GameplayOption* option) {
    if (!option) return;
    rt::Dynamic value = option->getValue();
    if (option->get_type() == "percent") {
        if (value.isInt()) value = rt::Dynamic(int32_t(int64_t(value.asInt()) * 100));
        else value = rt::Dynamic(value.asFloat() * 100);
    }
    std::string text = rt::replaceAll(option->displayFormat, "%v", value.toString());
    text = rt::replaceAll(text, "%d", option->defaultValue.toString());
    option->set_text(text);
}

// A limit counts only when it holds a number; otherwise that side is open. With limits 0 and 10,
// -3 becomes 0 and 12 becomes 10.
double OptionRowsSubstate::clamp(const GameplayOption& option, double value) {
    if (option.minValue.isNumber() && value < option.minValue.asFloat()) return option.minValue.asFloat();
    if (option.maxValue.isNumber() && value > option.maxValue.asFloat()) return option.maxValue.asFloat();
    return value;
}

rt::Dynamic OptionRowsSubstate::rounded(GameplayOption& option, double value) {
    if (option.get_type() == "int") return rt::Dynamic(rt::toInt(rt::roundHalfUp(value)));
    return rt::Dynamic(PxMath::roundDecimal(value, option.decimals));
}

// holdValue keeps the fraction that rounding drops. At speed 20 and 60 frames a second a step is
// about 0.33: from 10, an int row stores 10 at 10.33, then 11 at 10.67. Stepping from the stored
// 10 each time would never move it.
void OptionRowsSubstate::holdStep(GameplayOption& option, double elapsed, bool left) {
    // Moving the cursor with the key still down arrives here without a pressStep, so the start
    // value is read afresh for the new row.
    if (heldRow_ != &option) {
        heldRow_ = &option;
        holdValue = option.getValue().asFloat();
    }
    holdValue += option.scrollSpeed * elapsed * (left ? -1 : 1);
    holdValue = clamp(option, holdValue);
    option.setValue(rounded(option, holdValue));
    updateTextFrom(&option);
    option.change();
}

void OptionRowsSubstate::pressStep(GameplayOption& option, bool left) {
    if (option.get_type() == "string") {
        const int32_t count = option.options ? option.options->length() : 0;
        int32_t index = option.curOption + (left ? -1 : 1);
        index = wrapSelection(index, count);
        option.curOption = index;
        option.setValue(option.options ? option.options->get(index) : rt::Dynamic());
        // Called after the store and before the text refresh, so it can read the new choice and
        // still affect what is shown.
        choiceStepped(option);
    } else {
        const double step = option.changeValue.asFloat();
        heldRow_ = &option;
        holdValue = clamp(option, option.getValue().asFloat() + (left ? -step : step));
        const rt::Dynamic stored = rounded(option, holdValue);
        // Takes the rounded number back, so a hold that follows starts from the stored value.
        holdValue = stored.asFloat();
        option.setValue(stored);
    }
    updateTextFrom(&option);
    option.change();
    playSound("scrollMenu");
}

void OptionRowsSubstate::editSelected(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    rt::Ref<GameplayOption> option = curOption;
    if (!controls || !option) return;
    const std::string type = option->get_type();
    if (type != "bool") {
        if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
            const bool pressed = controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P();
            if (pressed) {
                // A choice steps by the key that went down; a number by the
                // one held, left winning when both are.
                pressStep(*option, type == "string" ? controls->get_UI_LEFT_P() : controls->get_UI_LEFT());
            } else if (holdTime > 0.5 && type != "string") {
                holdStep(*option, elapsed, controls->get_UI_LEFT());
            }
            // Choices gather no hold time, so they move one entry per press. For numbers the time
            // counts from the press frame, and holdStep takes over past half a second.
            if (type != "string") holdTime += elapsed;
        } else if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) {
            // Reached only when neither key is held, so releasing one of two lets the scroll go
            // on.
            clearHold();
        }
    } else if (controls->get_ACCEPT()) {
        playSound("scrollMenu");
        option->setValue(rt::Dynamic(!(option->getValue() == rt::Dynamic(true))));
        option->change();
        reloadCheckboxes();
    }
    if (controls->get_RESET()) {
        resetRows();
        playSound("cancelMenu");
        reloadCheckboxes();
    }
}

// Resets the whole page, not just the selected row, and calls change even on rows already at their
// default.
void OptionRowsSubstate::resetRows() {
    for (int32_t i = 0; optionsArray && i < optionsArray->length(); ++i) {
        rt::Ref<GameplayOption> option(row(i));
        if (!option) continue;
        option->setValue(option->defaultValue);
        if (option->get_type() != "bool") {
            // The index has to follow the value, or the next press would step from the old choice.
            if (option->get_type() == "string") option->curOption = option->choiceIndex(option->getValue());
            updateTextFrom(option.get());
            rowReset(*option);
        }
        option->change();
    }
}

void OptionRowsSubstate::update(double elapsed) {
    if (rt::Ref<Controls> controls = get_controls()) {
        if (controls->get_UI_UP_P()) changeSelection(-1);
        if (controls->get_UI_DOWN_P()) changeSelection(1);
        if (controls->get_BACK()) leave();
    }
    // The countdown holds back edits and RESET, while moving and BACK work from the first frame.
    // keysDone runs each frame, with or without controls.
    if (nextAccept <= 0) editSelected(elapsed);
    keysDone();
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(OptionRowsSubstate, "options.OptionRowsSubstate") {
    using O = OptionRowsSubstate;
    r.field("curOption", &O::curOption);
    r.field("curSelected", &O::curSelected);
    r.field("optionsArray", &O::optionsArray);
    r.field("grpOptions", &O::grpOptions);
    r.field("grpTexts", &O::grpTexts);
    r.field("checkboxGroup", &O::checkboxGroup);
    r.field("nextAccept", &O::nextAccept);
    r.field("holdTime", &O::holdTime);
    r.field("holdValue", &O::holdValue);
    r.method("changeSelection", &O::changeSelection, {rt::Dynamic(0)});
    r.method("clearHold", &O::clearHold);
    r.method("reloadCheckboxes", &O::reloadCheckboxes);
    r.method("updateTextFrom", &O::updateTextFrom);
}
