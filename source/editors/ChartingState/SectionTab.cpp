// The chart editor's Section page: the shown section's length, singer,
// animation and tempo flags, and the section operations (copy and paste,
// clear, swap, copy an earlier section, duet, mirror).
#include "source/editors/ChartingState.h"

#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/Conductor.h"
#include "source/Section.h"
#include "source/Song.h"

#include <algorithm>
#include <cmath>

namespace {

// The row's time when it has one.
bool timeOf(const rt::Array& row, double& time) {
    // On failure `time` is left as it was, so callers must test the result before using it.
    const rt::Dynamic t = row.get(0);
    if (!t.isNumber()) return false;
    time = t.asFloat();
    return true;
}

// New [name, value 1, value 2] lists for the sub-events of an event row.
rt::Ref<rt::Array> copySubEvents(const rt::Dynamic& subEvents) {
    // The lists are made anew so that a pasted event can be edited without changing its source.
    // Each entry comes out with exactly three values, and anything that is not a list of
    // sub-events gives an empty list.
    auto copies = rt::make<rt::Array>();
    if (const rt::Array* list = subEvents.asArray())
        for (const rt::Dynamic& sub : list->items) {
            const rt::Array* s = sub.asArray();
            copies->push(rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{
                s ? s->get(0) : rt::Dynamic(), s ? s->get(1) : rt::Dynamic(), s ? s->get(2) : rt::Dynamic()})));
        }
    return copies;
}

// A new note row of the first values of `row` (at most `count`), at `time`.
rt::Ref<rt::Array> noteCopy(const rt::Array& row, double time, int32_t count) {
    // The new time stands in for the row's first value, and copying goes on from the second. A row
    // shorter than `count` gives a shorter copy: three values stay three when four are asked for.
    auto copy = rt::make<rt::Array>();
    copy->push(rt::Dynamic(time));
    for (int32_t i = 1; i < std::min(count, row.length()); ++i) copy->push(row.get(i));
    return copy;
}

// A section that stores no length counts as 16 steps.
int32_t lengthOf(const Section& sec) { return sec.lengthInSteps.value_or(16); }

} // namespace

// Builds the page with the values of the section shown at that moment. If there is no such
// section, the boxes start unchecked and the length at 16.
void ChartingState::addSectionUI() {
    auto page = rt::make<PxUI>(UI_box.get());
    page->name = "Section";
    rt::Ref<Section> sec = _song->section(curSection);

    stepperLength = rt::make<PxUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    stepperLength->set_value(sec ? lengthOf(*sec) : 16);
    stepperLength->name = "section_length";
    blockPressWhileTypingOnStepper.push_back(stepperLength);

    auto box = [](double x, double y, const char* label, const char* name, bool checked) {
        auto b = rt::make<PxUICheckBox>(x, y, std::string(label), 100);
        b->name = name;
        b->set_checked(checked);
        return b;
    };
    check_mustHitSection = box(10, 30, "Must hit section", "check_mustHit", sec && sec->mustHitSection);
    check_gfSection = box(130, 30, "GF section", "check_gf", sec && sec->gfSection);
    check_altAnim = box(10, 60, "Alt Animation", "check_altAnim", sec && sec->altAnim);
    check_changeBPM = box(10, 90, "Change BPM", "check_changeBPM", sec && sec->changeBPM);

    stepperSectionBPM = rt::make<PxUINumericStepper>(10, 110, 1, Conductor::bpm, 0, 999, 1);
    // Shows the section's own tempo only if its change flag is set; otherwise the tempo now in
    // force, so that ticking the box starts from a sensible number.
    stepperSectionBPM->set_value(sec && sec->changeBPM && sec->bpm ? *sec->bpm : Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

    auto copyButton = rt::make<PxButton>(10, 150, std::string("Copy Section"), [this] { copySection(); });
    auto pasteButton = rt::make<PxButton>(10, 180, std::string("Paste Section"), [this] { pasteSection(); });
    auto clearSectionButton = rt::make<PxButton>(10, 210, std::string("Clear"), [this] { clearSection(); });
    auto swapSection = rt::make<PxButton>(10, 240, std::string("Swap section"), [this] { swapSectionLanes(); });
    // Counts how many sections back to copy from. Negative numbers are allowed and reach forward
    // to later sections.
    auto stepperCopy = rt::make<PxUINumericStepper>(110, 276, 1, 1, -999, 999, 0);
    blockPressWhileTypingOnStepper.push_back(stepperCopy);
    // The button's callback keeps this plain pointer, so the stepper must live as long as the
    // button does.
    PxUINumericStepper* offsetStepper = stepperCopy.get();
    auto copyLastButton = rt::make<PxButton>(10, 270, std::string("Copy last section"), [this, offsetStepper] {
        // The fraction is dropped towards zero: 1.7 gives 1 and -1.7 gives -1.
        copyLastSection(static_cast<int32_t>(std::trunc(offsetStepper->value)));
    });
    copyLastButton->setGraphicSize(80, 30);
    copyLastButton->updateHitbox();
    auto duetButton = rt::make<PxButton>(10, 320, std::string("Duet Notes"), [this] { duetSection(); });
    auto mirrorButton = rt::make<PxButton>(10, 350, std::string("Mirror Notes"), [this] { mirrorSection(); });

    page->add(stepperLength.get());
    page->add(stepperSectionBPM.get());
    page->add(check_mustHitSection.get());
    page->add(check_gfSection.get());
    page->add(check_altAnim.get());
    page->add(check_changeBPM.get());
    page->add(copyButton.get());
    page->add(pasteButton.get());
    page->add(clearSectionButton.get());
    page->add(swapSection.get());
    page->add(stepperCopy.get());
    page->add(copyLastButton.get());
    page->add(duetButton.get());
    page->add(mirrorButton.get());
    UI_box->addGroup(page.get());
}

// Fills the clipboard that pasteSection reads. The old contents go first, so copying where there
// is no section leaves it empty. Times stay as they are in the chart; the paste moves them, using
// the section number remembered here.
void ChartingState::copySection() {
    notesCopied = rt::make<rt::Array>();
    sectionToCopy = curSection;
    rt::Ref<Section> sec = _song->section(curSection);
    if (!sec) return;
    // The rows themselves: an edit made after the copy shows in the paste.
    for (const rt::Dynamic& row : sec->sectionNotes->items) notesCopied->push(row);
    // The end is excluded, so an event on the border belongs to the next section and is not copied
    // twice when both are copied in turn.
    const double start = sectionStartTime(0), end = sectionStartTime(1);
    for (const rt::Dynamic& value : _song->events->items) {
        const rt::Array* event = value.asArray();
        double time = 0;
        if (!event || !timeOf(*event, time) || time < start || time >= end) continue;
        // Events share the clipboard with notes, so they are given lane -1 as a mark and their
        // sub-events move to the third place. pasteSection undoes this form.
        notesCopied->push(rt::Dynamic(rt::make<rt::Array>(
            std::vector<rt::Dynamic>{rt::Dynamic(time), rt::Dynamic(-1), rt::Dynamic(copySubEvents(event->get(1)))})));
    }
}

// Adds the clipboard to the current section, moved by the distance from where it was copied. From
// section 2 to 5 with 16 steps of 125 ms, that is 48 steps or 6000 ms; pasting into an earlier
// section gives a negative shift. Existing rows stay, so a second paste adds a second set.
void ChartingState::pasteSection() {
    rt::Ref<Section> sec = _song->section(curSection);
    if (!notesCopied || notesCopied->length() == 0 || !sec) return;
    // The destination's length stands for every section in between.
    const double shift = Conductor::stepCrochet * (lengthOf(*sec) * (curSection - sectionToCopy));
    for (const rt::Dynamic& value : notesCopied->items) {
        const rt::Array* entry = value.asArray();
        double time = 0;
        if (!entry || !timeOf(*entry, time)) continue;
        time += shift;
        const rt::Dynamic lane = entry->get(1);
        // The mark set by copySection: such an entry goes back to the song's event list as [time,
        // sub-events]. The sub-events are copied again, so that repeated pastes don't share lists.
        if (lane.isNumber() && lane.asFloat() < 0) {
            _song->events->push(rt::Dynamic(rt::make<rt::Array>(
                std::vector<rt::Dynamic>{rt::Dynamic(time), rt::Dynamic(copySubEvents(entry->get(2)))})));
        } else {
            rt::Ref<rt::Array> note = noteCopy(*entry, time, 4);
            // A fifth value, where a row has one, is carried over as well.
            if (entry->length() > 4) note->push(entry->get(4));
            sec->sectionNotes->push(rt::Dynamic(note));
        }
    }
    updateGrid();
}

void ChartingState::clearSection() {
    // The section gets a new list instead of having the old one emptied. Rows held by the
    // clipboard are not affected.
    if (rt::Ref<Section> sec = _song->section(curSection)) sec->sectionNotes = rt::make<rt::Array>();
    const double start = sectionStartTime(0), end = sectionStartTime(1);
    auto& rows = _song->events->items;
    // Goes from the last row to the first, because erasing a row moves only those after it, which
    // have been dealt with already.
    for (int32_t i = static_cast<int32_t>(rows.size()) - 1; i >= 0; --i) {
        const rt::Array* event = rows[static_cast<size_t>(i)].asArray();
        double time = 0;
        if (event && timeOf(*event, time) && time >= start && time < end) rows.erase(rows.begin() + i);
    }
    updateGrid();
    updateNoteUI();
}

// Moves every note to the same direction on the other side: lane 1 becomes 5, and lane 6 becomes
// 10 mod 8 = 2. For lanes 0 to 7 a second swap restores the first state. Rows are changed in
// place, so a clipboard that holds them changes too.
void ChartingState::swapSectionLanes() {
    rt::Ref<Section> sec = _song->section(curSection);
    if (!sec) return;
    for (const rt::Dynamic& value : sec->sectionNotes->items)
        if (rt::Array* row = value.asArray(); row && row->get(1).isNumber())
            row->set(1, rt::Dynamic(std::fmod(row->get(1).asFloat() + 4, 8.0)));
    updateGrid();
}

void ChartingState::copyLastSection(int32_t offset) {
    // With an offset of 0 the source would be the target, and the loop below would append to the
    // list it is walking.
    if (offset == 0) return;
    // Keeps the source from going below section 0 when the offset is larger than the current
    // section. In section 5 an offset of 1 copies 4 into 5; in section 1 an offset of 3 copies 0
    // into 3. An offset of -2 in section 5 copies from 7.
    const int32_t target = std::max(curSection, offset);
    const int32_t source = target - offset;
    rt::Ref<Section> to = _song->section(target), from = _song->section(source);
    // An offset reaching past either end of the chart has nothing to copy.
    if (!to || !from) return;
    // The distance uses the target's length for every section crossed: an offset of 2 with 16
    // steps of 125 ms moves notes 4000 ms later. A negative offset moves them earlier.
    const double shift = Conductor::stepCrochet * (offset * lengthOf(*to));
    for (const rt::Dynamic& value : from->sectionNotes->items) {
        const rt::Array* row = value.asArray();
        double time = 0;
        if (!row || !timeOf(*row, time)) continue;
        to->sectionNotes->push(rt::Dynamic(noteCopy(*row, time + shift, 4)));
    }
    const double start = sectionStartTime(-offset), end = sectionStartTime(-offset + 1);
    // Rows appended during the walk are visited too.
    for (int32_t i = 0; i < _song->events->length(); ++i) {
        const rt::Dynamic value = _song->events->get(i);
        const rt::Array* event = value.asArray();
        double time = 0;
        if (!event || !timeOf(*event, time) || time < start || time >= end) continue;
        _song->events->push(rt::Dynamic(rt::make<rt::Array>(
            std::vector<rt::Dynamic>{rt::Dynamic(time + shift), rt::Dynamic(copySubEvents(event->get(1)))})));
    }
    updateGrid();
}

// Doubles the section's notes onto the other side, keeping time, sustain and type. Rows without a
// numeric lane are left out.
void ChartingState::duetSection() {
    rt::Ref<Section> sec = _song->section(curSection);
    if (!sec) return;
    // The copies are gathered apart and added after the loop. Appending to the section's list
    // while walking it could move its storage and would also visit the new rows.
    std::vector<rt::Dynamic> duets;
    for (const rt::Dynamic& value : sec->sectionNotes->items) {
        const rt::Array* row = value.asArray();
        if (!row || !row->get(1).isNumber()) continue;
        const int32_t n = row->get(1).asInt();
        rt::Ref<rt::Array> copy = noteCopy(*row, row->get(0).asNumber(0), 4);
        // Direction is kept while the side changes: lane 2 gives 6, and lane 6 gives 2.
        copy->set(1, rt::Dynamic(n < 4 ? n + 4 : n - 4));
        duets.push_back(rt::Dynamic(copy));
    }
    for (rt::Dynamic& d : duets) sec->sectionNotes->push(std::move(d));
    updateGrid();
}

// Reverses the directions within each side and never moves a note across. The rows are edited in
// place, so times, sustains and types stay, and the clipboard sees the change if it holds the same
// rows.
void ChartingState::mirrorSection() {
    rt::Ref<Section> sec = _song->section(curSection);
    if (!sec) return;
    for (const rt::Dynamic& value : sec->sectionNotes->items) {
        rt::Array* row = value.asArray();
        if (!row || !row->get(1).isNumber()) continue;
        const double lane = row->get(1).asFloat();
        // For lane 1 this gives 3 - 1 = 2. For lane 6 it gives 3 - 2 = 1, and the next line adds 4
        // to return it to its own side as lane 5.
        double mirrored = 3 - std::fmod(lane, 4.0);
        if (lane > 3) mirrored += 4;
        row->set(1, rt::Dynamic(mirrored));
    }
    updateGrid();
}
