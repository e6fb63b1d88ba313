// The chart editor's widget events: every edit a page's steppers, inputs
// and section check boxes report becomes a change of the chart or of the
// editor; and the refreshes that show the selected row and the current
// section in the pages.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxTypedButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/Num.h"
#include "source/Conductor.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Section.h"
#include "source/Song.h"

#include <cmath>

namespace {

// A row counts as a note only when its second column holds a number above -1. A null row gives
// false, so callers can pass an empty selection straight in.
bool isNoteRow(const rt::Array* row) { return row && row->get(1).isNumber() && row->get(1).asFloat() > -1; }

} // namespace

// Returns a pointer borrowed from the selected row, so writing through it changes that row itself.
// It gives null when the selection is no event row or when the entry at curEventSelected is not an
// array, and callers test for that.
rt::Array* ChartingState::selectedSubEvent() const {
    if (!isEventRow(curSelectedNote.get())) return nullptr;
    const rt::Array* subs = curSelectedNote->get(1).asArray();
    return subs ? subs->get(curEventSelected).asArray() : nullptr;
}

// The id picks the kind of widget, and a sender of another type ends the call. Within a kind,
// check boxes are told apart by label, steppers by name and text inputs by comparing pointers with
// the editor's own fields. Changing a label or a stepper's name elsewhere therefore silently cuts
// its edit off here.
void ChartingState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                             const rt::Ref<rt::Array>&) {
    rt::Ref<Section> sec = _song ? _song->section(curSection) : nullptr;
    if (id == "click_check_box") {
        auto* check = dynamic_cast<PxUICheckBox*>(sender);
        if (!check || !sec) return;
        // Told apart by their labels: the other pages' boxes act through
        // their own callbacks.
        const std::string label = check->get_text();
        if (label == "Alt Animation") {
            sec->altAnim = check->checked;
        } else if (label == "Change BPM") {
            sec->changeBPM = check->checked;
        } else if (label == "GF section" || label == "Must hit section") {
            (label == "GF section" ? sec->gfSection : sec->mustHitSection) = check->checked;
            updateGrid();
            updateHeads();
        }
    } else if (id == "change_numeric_stepper") {
        auto* stepper = dynamic_cast<PxUINumericStepper*>(sender);
        if (!stepper) return;
        const std::string& name = stepper->name;
        const double value = stepper->value;
        if (name == "section_length") {
            if (!sec) return;
            // Truncation goes towards zero, so 15.9 is stored as 15.
            sec->lengthInSteps = static_cast<int32_t>(std::trunc(value));
            updateGrid();
        } else if (name == "song_speed") {
            _song->speed = value;
        } else if (name == "song_bpm") {
            // The frame update copies tempBpm into the chart; the clock
            // takes the tempo now, its map rebuilt first.
            tempBpm = value;
            Conductor::mapBPMChanges(_song);
            Conductor::changeBPM(value);
        } else if (name == "note_susLength") {
            // The third column is a length only in a note row; updateNoteUI takes a null there as
            // the sign of an event. With anything else selected the value is not stored, and the
            // stepper goes back to 0.
            if (isNoteRow(curSelectedNote.get())) {
                curSelectedNote->set(2, rt::Dynamic(value));
                updateGrid();
            } else {
                stepper->set_value(0);
            }
        } else if (name == "section_bpm") {
            if (!sec) return;
            // The tempo is stored whether or not changeBPM is set, so ticking the box later uses
            // the number already entered.
            sec->bpm = value;
            updateGrid();
        } else if (name == "inst_volume") {
            if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(value);
        } else if (name == "voices_volume") {
            if (vocals) vocals->set_volume(value);
        }
    } else if (id == "change_input_text") {
        auto* input = dynamic_cast<PxUIInputText*>(sender);
        if (!input) return;
        if (input == noteSplashesInputText.get()) {
            _song->splashSkin = input->text;
        } else if (input == value1InputText.get() || input == value2InputText.get()) {
            if (rt::Array* sub = selectedSubEvent()) {
                // A sub-event holds its name in slot 0 and its two values in slots 1 and 2, the
                // same order updateNoteUI reads.
                sub->set(input == value1InputText.get() ? 1 : 2, rt::Dynamic(input->text));
                updateGrid();
            }
        } else if (input == strumTimeInputText.get()) {
            if (curSelectedNote) {
                // A leading number is read; a text without one counts as 0.
                const double time = rt::parseFloat(input->text);
                curSelectedNote->set(0, rt::Dynamic(std::isnan(time) ? 0.0 : time));
                updateGrid();
            }
        }
    }
}

// Copies the selected row into the widgets. A non-null third column marks a note, which fills
// length and type; otherwise the selected sub-event fills the event fields. The time is shown for
// both kinds.
void ChartingState::updateNoteUI() {
    if (!curSelectedNote) return;
    if (!curSelectedNote->get(2).isNull()) {
        if (stepperSusLength) stepperSusLength->set_value(curSelectedNote->get(2).asNumber(0));
        const rt::Dynamic type = curSelectedNote->get(3);
        // A note without a type leaves currentType and the drop-down as they were.
        if (!type.isNull()) {
            const std::string name = type.isString() ? type.asString() : type.toString();
            const rt::Dynamic number = noteTypeMap->get(rt::Dynamic(name));
            // A type name that the map does not know becomes 0, which shows an empty label.
            currentType = number.isNumber() ? number.asInt() : 0;
            if (noteTypeDropDown)
                noteTypeDropDown->set_selectedLabel(currentType <= 0 ? std::string() : noteTypeLabel(currentType, name));
        }
    } else if (rt::Array* sub = selectedSubEvent()) {
        if (eventDropDown) {
            eventDropDown->set_selectedLabel(sub->get(0).toString());
            int32_t n = 0;
            // The id is read back after the label is set, because it is the index into eventStuff:
            // an id of "3" shows the description of entry 3.
            const std::optional<std::string> selected = eventDropDown->get_selectedId();
            // Entry 0 leaves the description as it was.
            if (selected && rt::parseInt(*selected, n) && n > 0 && n < eventStuff->length() && descText)
                if (const rt::Array* entry = eventStuff->get(n).asArray()) descText->set_text(entry->get(1).toString());
        }
        if (value1InputText) value1InputText->set_text(sub->get(1).toString());
        if (value2InputText) value2InputText->set_text(sub->get(2).toString());
    }
    if (strumTimeInputText) strumTimeInputText->set_text(rt::numberToString(curSelectedNote->get(0).asNumber(0)));
}

void ChartingState::updateSectionUI() {
    rt::Ref<Section> sec = _song ? _song->section(curSection) : nullptr;
    if (!sec) return;
    // A section without a stored length shows 16 steps.
    if (stepperLength) stepperLength->set_value(sec->lengthInSteps.value_or(16));
    if (check_mustHitSection) check_mustHitSection->set_checked(sec->mustHitSection);
    if (check_gfSection) check_gfSection->set_checked(sec->gfSection);
    if (check_altAnim) check_altAnim->set_checked(sec->altAnim);
    if (check_changeBPM) check_changeBPM->set_checked(sec->changeBPM);
    // The section's own tempo whether or not it is used.
    if (stepperSectionBPM) stepperSectionBPM->set_value(sec->bpm.value_or(Conductor::bpm));
    updateHeads();
}

void ChartingState::setAllLabelsOffset(PxTypedButton* button, double x, double y) {
    if (!button) return;
    // Each existing point gets the same pair; empty slots are skipped.
    for (const auto& point : button->labelOffsets)
        if (point) point->set(x, y);
}
