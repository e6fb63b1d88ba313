// Changes to the chart itself: notes and events placed where the mouse
// points, deleted or selected by their drawn sprite, the selected note's
// sustain, the sub-event shown of the selected event row, the vortex
// toggle under the play line, and clearing. Rows are matched by exact time
// (and lane for notes), as the chart stores them.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUIInputText.h"
#include "runtime/Num.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"

#include <cmath>

namespace {

// False as well when no keyboard exists, so a click then counts as a plain one.
bool controlHeld() { return PxG::keys && PxG::keys->pressed->check(PxKey::CONTROL); }

// A missing field reads as empty text, so an event can be added before the Events page has made
// its inputs.
std::string textOf(const rt::Ref<PxUIInputText>& field) { return field ? field->text : std::string(); }

// Rows are lists the editor can read; scripts and files can put other
// things in the lists, which no click ever matches.
rt::Array* rowIn(const rt::Array& rows, int32_t index) {
    // Two items are the least a row can have: a time, then a lane for a note or the list of
    // sub-events for an event. The pointer is borrowed from the list and must not be used after
    // the row is erased.
    rt::Array* row = rows.get(index).asArray();
    return row && row->length() >= 2 ? row : nullptr;
}

} // namespace

// Turns a drawn note back into the lane its row stores. Lanes 0 to 3 belong to the side the
// section favours and 4 to 7 to the other. In a mustHitSection, direction 2 gives lane 2 for a
// mustPress note and lane 6 otherwise; in other sections it is the reverse. Without a section,
// mustHitSection counts as false.
int32_t ChartingState::chartLaneOf(const Note& note) const {
    rt::Ref<Section> sec = _song->section(curSection);
    const bool mustHit = sec && sec->mustHitSection;
    return note.mustPress != mustHit ? note.noteData + 4 : note.noteData;
}

// An argument that is not a number falls back to the editor's state: the time to the cell under
// dummyArrow, the lane to the mouse, the type to currentType. The new row becomes the selection.
void ChartingState::addNote(const rt::Dynamic& time, const rt::Dynamic& lane, const rt::Dynamic& type) {
    double noteTime = 0;
    if (time.isNumber()) {
        noteTime = time.asFloat();
    } else {
        const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : 0;
        const double cellY = dummyArrow ? dummyArrow->y : 0;
        // The section's share of the grid, height / gridMult, stands for 16 steps. With a
        // stepCrochet of 100 ms, a cell a quarter of the way down gives 400 ms, to which the
        // section's start is added.
        noteTime = PxMath::remapToRange(cellY, top, top + height / gridMult, 0, Conductor::stepCrochet * 16) +
                   sectionStartTime();
    }
    int32_t noteLane = 0;
    if (lane.isNumber()) {
        noteLane = rt::toInt(lane.asFloat());
    } else {
        const int32_t mouseX = PxG::mouse ? PxG::mouse->x : 0;
        // The division is done in doubles and floored because integer division rounds toward zero.
        // Half a cell into the event column is -0.5, which floors to -1; truncated, it would
        // become 0 and land in the first note lane. At 2.5 cells the result is 1.
        noteLane = rt::toInt(std::floor(static_cast<double>(mouseX - GRID_SIZE) / GRID_SIZE));
    }
    const int32_t noteType = type.isNumber() ? rt::toInt(type.asFloat()) : currentType;

    rt::Ref<Section> sec = _song->section(curSection);
    // Rows store the type by its mapped name, not its number, so buildNoteTypeMaps() must have run
    // before.
    const rt::Dynamic typeName = noteTypeIntMap->get(rt::Dynamic(noteType));
    if (noteLane <= -1) {
        int32_t chosen = 0;
        if (eventDropDown) {
            // An id that is not a number, or names no event, takes the empty one.
            int32_t id = 0;
            if (rt::parseInt(eventDropDown->get_selectedId().value_or(""), id) && id >= 0 && id < eventStuff->length())
                chosen = id;
        }
        const rt::Dynamic name = eventStuff->get(chosen).at(0);
        auto sub = rt::make<rt::Array>(std::vector<rt::Dynamic>{name, textOf(value1InputText), textOf(value2InputText)});
        auto events = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(sub)});
        // An event row has just two items, the time and a list of [name, value 1, value 2]
        // entries. Its absent third item, which reads as null, is how isEventRow and
        // changeEventSelected tell it from a note. Events go into the song's list, so this branch
        // needs no section.
        _song->events->push(rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{noteTime, rt::Dynamic(events)})));
        // The selection refers to the very row in the chart, so later edits through it change the
        // song and pointer comparisons can find it.
        curSelectedNote = rt::Ref<rt::Array>(_song->events->get(_song->events->length() - 1).asArray());
        curEventSelected = 0;
        changeEventSelected();
    } else if (sec) {
        // The sustain is stored as 0, not left out: a null third item would mark the row as an
        // event.
        sec->sectionNotes->push(rt::Dynamic(
            rt::make<rt::Array>(std::vector<rt::Dynamic>{noteTime, noteLane, 0, typeName})));
        // Taken before the Control copy is pushed, so the note that was clicked stays selected and
        // not its mirror.
        curSelectedNote = rt::Ref<rt::Array>(sec->sectionNotes->get(sec->sectionNotes->length() - 1).asArray());
        if (controlHeld())
            sec->sectionNotes->push(rt::Dynamic(rt::make<rt::Array>(
                std::vector<rt::Dynamic>{noteTime, rt::imod(noteLane + 4, 8), 0, typeName})));
    }

    if (strumTimeInputText && curSelectedNote) strumTimeInputText->set_text(curSelectedNote->get(0).toString());
    updateGrid();
    updateNoteUI();
}

void ChartingState::deleteNote(const rt::Ref<Note>& note) {
    if (!note) return;
    if (note->noteData < 0) {
        rt::Array& events = *_song->events;
        for (int32_t k = 0; k < events.length(); ++k) {
            rt::Array* row = rowIn(events, k);
            // NAN equals nothing, itself included, so a row whose time is not a number is passed
            // over.
            if (!row || row->get(0).asNumber(NAN) != note->strumTime) continue;
            // Tested before the erase, while the row pointer is still valid. The selection is
            // cleared first so that changeEventSelected() takes its "None" branch.
            if (row == curSelectedNote.get()) {
                curSelectedNote = nullptr;
                changeEventSelected();
            }
            events.items.erase(events.items.begin() + k);
            // Only the first match goes; after the erase the row pointer must not be used again.
            break;
        }
    } else if (rt::Ref<Section> sec = _song->section(curSection)) {
        const int32_t lane = chartLaneOf(*note);
        rt::Array& rows = *sec->sectionNotes;
        for (int32_t k = 0; k < rows.length(); ++k) {
            rt::Array* row = rowIn(rows, k);
            if (!row || row->get(0).asNumber(NAN) != note->strumTime || row->get(1).asNumber(NAN) != lane) continue;
            if (row == curSelectedNote.get()) curSelectedNote = nullptr;
            rows.items.erase(rows.items.begin() + k);
            break;
        }
    }
    updateGrid();
}

void ChartingState::selectNote(const rt::Ref<Note>& note) {
    if (!note) return;
    if (note->noteData < 0) {
        const rt::Array& events = *_song->events;
        for (int32_t k = 0; k < events.length(); ++k) {
            rt::Array* row = rowIn(events, k);
            // Passing over the selected row lets a second click reach another event at the same
            // time. Note rows below work the same way for an equal time and lane.
            if (!row || row == curSelectedNote.get() || row->get(0).asNumber(NAN) != note->strumTime) continue;
            curSelectedNote = rt::Ref<rt::Array>(row);
            rt::Array* subs = row->get(1).asArray();
            // Opens on the last sub-event: three entries give index 2, an empty list gives -1.
            curEventSelected = (subs ? subs->length() : 0) - 1;
            changeEventSelected();
            break;
        }
    } else if (rt::Ref<Section> sec = _song->section(curSection)) {
        const int32_t lane = chartLaneOf(*note);
        const rt::Array& rows = *sec->sectionNotes;
        for (int32_t k = 0; k < rows.length(); ++k) {
            rt::Array* row = rowIn(rows, k);
            // A two-item row is refused here because, once selected, its missing sustain would
            // make it pass for an event.
            if (!row || row == curSelectedNote.get() || row->length() <= 2) continue;
            if (row->get(0).asNumber(NAN) != note->strumTime || row->get(1).asNumber(NAN) != lane) continue;
            curSelectedNote = rt::Ref<rt::Array>(row);
            break;
        }
    }
    updateGrid();
    updateNoteUI();
}

void ChartingState::changeNoteSustain(double value) {
    // Event rows have no third item, so they are left alone. A sustain that is not a number counts
    // as 0 before the change is added.
    if (curSelectedNote && !curSelectedNote->get(2).isNull()) {
        double sustain = curSelectedNote->get(2).asNumber(0) + value;
        // Written as a negated test so that NaN ends up as 0 too, along with negatives: 50 with a
        // change of -100 gives 0.
        if (!(sustain > 0)) sustain = 0;
        curSelectedNote->set(2, rt::Dynamic(sustain));
    }
    updateNoteUI();
    updateGrid();
}

void ChartingState::changeEventSelected(int32_t change) {
    if (curSelectedNote && curSelectedNote->get(2).isNull()) {
        rt::Array* subs = curSelectedNote->get(1).asArray();
        const int32_t count = subs ? subs->length() : 0;
        curEventSelected += change;
        // Steps past either end wrap around: with three sub-events, going back from 0 shows 2 and
        // going on from 2 shows 0. An empty list leaves the index at -1, and the text then reads 0
        // / 0.
        if (curEventSelected < 0) curEventSelected = count - 1;
        else if (curEventSelected >= count) curEventSelected = 0;
        if (selectedEventText)
            selectedEventText->set_text("Selected Event: " + rt::intToString(curEventSelected + 1) + " / " +
                                        rt::intToString(count));
    } else {
        curEventSelected = 0;
        if (selectedEventText) selectedEventText->set_text("Selected Event: None");
    }
    updateNoteUI();
}

// Acts as a toggle: a drawn note of this lane under the play line is deleted, otherwise a new one
// is added at the given time.
void ChartingState::doANoteThing(double time, int32_t lane, int32_t type) {
    bool deleted = false;
    StrumNote* receptor = strumLineNotes ? strumLineNotes->member(lane) : nullptr;
    if (receptor && receptor->overlaps(curRenderedNotes.get())) {
        rt::Ref<Note> found;
        for (int32_t k = 0; k < curRenderedNotes->length && !found; ++k) {
            Note* n = curRenderedNotes->member(k);
            if (!n || !n->alive) continue;
            // Probes one pixel inside the receptor's left edge, which picks the side. Drawn notes
            // carry directions 0 to 3, so the lane is reduced first: lane 6 looks for direction 2.
            if (n->overlapsPoint(PxPoint::weak(receptor->x + 1, strumLine->y + 1)) && n->noteData == rt::imod(lane, 4))
                found = rt::Ref<Note>(n);
        }
        // Deleting redraws the section: the note is taken out of the pass first.
        if (found) {
            deleteNote(found);
            deleted = true;
        }
    }
    if (!deleted) addNote(rt::Dynamic(time), rt::Dynamic(lane), rt::Dynamic(type));
}

void ChartingState::clearSong() {
    const int32_t count = _song->notes->length();
    // Each section gets a fresh empty list and keeps its other settings; events are stored apart
    // and stay.
    for (int32_t i = 0; i < count; ++i)
        if (rt::Ref<Section> sec = _song->section(i)) sec->sectionNotes = rt::make<rt::Array>();
    updateGrid();
}

void ChartingState::clearEvents() {
    _song->events = rt::make<rt::Array>();
    updateGrid();
}

rt::Ref<rt::Array> ChartingState::getNotes() {
    auto out = rt::make<rt::Array>();
    const int32_t count = _song->notes->length();
    for (int32_t i = 0; i < count; ++i) {
        rt::Ref<Section> sec = _song->section(i);
        // A missing section still adds a null, so index i of the result matches section i. The
        // lists are the sections' own, not copies, and changing one changes the chart.
        out->push(sec ? rt::Dynamic(sec->sectionNotes) : rt::Dynamic());
    }
    return out;
}
