// The grid layer (checkerboard, shade, dividers, beat lines) and the
// sprites of the current and next section: notes, sustain bars, event
// markers and their labels, rebuilt from the chart on every change.
#include "source/editors/ChartingState.h"

#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/PxSound.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "runtime/Num.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/editors/AttachedPxText.h"

#include <algorithm>
#include <cmath>

namespace {

// Both sizes are raised to at least 1, so a height that rounds down to 0 at a small zoom still
// gives a one-pixel graphic.
rt::Ref<PxSprite> block(double x, double y, int32_t width, int32_t height, uint32_t color) {
    auto sprite = rt::make<PxSprite>(x, y);
    sprite->makeGraphic(std::max(1, width), std::max(1, height), color);
    return sprite;
}

// Rows the editor can draw: lists with a time. Anything else a script or
// a broken file put there is passed over.
rt::Ref<rt::Array> rowAt(const rt::Array& rows, int32_t index) {
    rt::Array* row = rows.get(index).asArray();
    return row && row->length() >= 2 ? rt::Ref<rt::Array>(row) : nullptr;
}

// A row whose time is not a number counts as time 0, so it is drawn with whichever section's
// window holds 0.
double rowTime(const rt::Array& row) { return row.get(0).asNumber(0); }

} // namespace

// Builds the grid from back to front, since later members of the layer are drawn over earlier
// ones. updateGrid() has to come last: the sustain bars it makes take their scale and their
// longest length from the new gridBG.
void ChartingState::reloadGridLayer() {
    gridLayer->clear();
    // The grid is 32 cells tall at zoom 1: the upper 16 for the current section, the lower 16 for
    // the next. At zoom 0.5 the same 32 steps take up 16 cells.
    const int32_t height = rt::toInt(GRID_SIZE * 32 * zoomFactor());
    gridBG = PxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 9, std::max(1, height));
    gridLayer->add(gridBG.get());

    updateWaveform();

    // The lower half belongs to the next section and is darkened, to show that its notes are only
    // a preview.
    const int32_t half = rt::toInt(gridBG->height / 2);
    auto shade = block(0, gridBG->height / 2, GRID_SIZE * 9, half, 0xFF000000);
    shade->set_alpha(0.4);
    gridLayer->add(shade.get());

    const int32_t full = rt::toInt(gridBG->height);
    // The nine columns are one for events and two groups of four lanes. Four cells from the right
    // edge is where lane 4 begins, so this line parts the two groups.
    gridLayer->add(block(gridBG->x + gridBG->width - GRID_SIZE * 4, 0, 2, full, 0xFF000000).get());

    if (vortex) {
        // Placed by the zoom's index, not its factor.
        for (int32_t beat = 1; beat <= 3; ++beat)
            gridLayer->add(
                block(gridBG->x, GRID_SIZE * 4 * beat * curZoom, rt::toInt(gridBG->width), 1, 0x44FF0000).get());
    }

    // Parts the event column, at x 0, from lane 0, which starts one cell in.
    gridLayer->add(block(gridBG->x + GRID_SIZE, 0, 2, full, 0xFF000000).get());
    updateGrid();
}

// Throws away all note sprites and makes them again from the chart rows. Pointers to earlier
// sprites are therefore stale after this call, and a selection has to be kept as a row. The tempo
// is set before any sprite is made, because setupNoteData and setupSusNote both measure with
// Conductor::stepCrochet.
void ChartingState::updateGrid() {
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    curRenderedNoteType->clear();
    nextRenderedNotes->clear();
    nextRenderedSustains->clear();

    rt::Ref<Section> sec = _song->section(curSection);
    if (sec && sec->changeBPM && sec->bpm && *sec->bpm > 0) {
        Conductor::changeBPM(*sec->bpm);
    } else {
        // Without a tempo of its own, the section takes the last valid change before it, or else
        // the song's. With a song at 100 and a change to 150 in section 2, section 5 gets 150 and
        // section 1 gets 100.
        double bpm = _song->bpm;
        for (int32_t i = 0; i < curSection; ++i) {
            rt::Ref<Section> earlier = _song->section(i);
            // A tempo change to 0 or below is passed over, as in
            // sectionStartTime.
            if (earlier && earlier->changeBPM && earlier->bpm && *earlier->bpm > 0) bpm = *earlier->bpm;
        }
        Conductor::changeBPM(bpm);
    }

    const std::string font = Paths::font(std::string("vcr.ttf"));
    if (sec && sec->sectionNotes) {
        const rt::Array& rows = *sec->sectionNotes;
        for (int32_t k = 0; k < rows.length(); ++k) {
            rt::Ref<rt::Array> i = rowAt(rows, k);
            if (!i) continue;
            rt::Ref<Note> note = setupNoteData(i, false);
            curRenderedNotes->add(note.get());
            // The bar is made from the note's position before the next line limits it, so a note
            // held at -150 keeps its bar at the true place.
            if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(note).get());
            if (note->y < -150) note->y = -150;
            // The length is tested again here because setupNoteData may just have removed an empty
            // type from the row.
            if (i->length() > 3 && !i->get(3).isNull() && note->noteType && !note->noteType->empty()) {
                // The label shows the number the type has in the editor's list; a type name the
                // maps don't know is shown as "?".
                const rt::Dynamic number = noteTypeMap->get(i->get(3));
                const std::string label = number.isNumber() ? rt::intToString(number.asInt()) : "?";
                auto typeText = rt::make<AttachedPxText>(0, 0, 100, label, 24);
                typeText->setFormat(font, 24, 0xFFFFFFFF, std::string("center"), PxTextBorderStyle::OUTLINE,
                                    0xFF000000);
                typeText->xAdd = -32;
                typeText->yAdd = 6;
                typeText->set_borderSize(1);
                curRenderedNoteType->add(typeText.get());
                typeText->sprTracker = note;
            }
            // Lanes 0 to 3 belong to the side the section points at, higher ones to the other
            // side. With mustHitSection set, lane 2 is the player's and lane 5 the opponent's.
            // endOfFrame chooses the hitsound checkbox by this flag.
            note->mustPress = sec->mustHitSection;
            if (i->get(1).asNumber(0) > 3) note->mustPress = !note->mustPress;
        }
    }

    const rt::Array& events = *_song->events;
    // The window includes its start and excludes its end, so an event exactly on a section border
    // is drawn once, in the later section.
    const double start = sectionStartTime(), end = sectionStartTime(1);
    for (int32_t k = 0; k < events.length(); ++k) {
        rt::Ref<rt::Array> e = rowAt(events, k);
        if (!e || rowTime(*e) < start || rowTime(*e) >= end) continue;
        rt::Ref<Note> note = setupNoteData(e, false);
        curRenderedNotes->add(note.get());
        if (note->y < -150) note->y = -150;
        const Note::HitRecord& event = note->hitValues();
        // Several sub-events share one label with their count and names, such as "2 Events:" above
        // "A, B". Otherwise the label gives the name, the time in whole milliseconds and both
        // values.
        std::string label = event.eventLength >= 2
                                ? rt::intToString(event.eventLength) + " Events:\n" + event.eventName
                                : "Event: " + event.eventName + " (" +
                                      rt::intToString(rt::toInt(std::floor(note->strumTime))) + " ms)\nValue 1: " +
                                      event.eventVal1 + "\nValue 2: " + event.eventVal2;
        auto eventText = rt::make<AttachedPxText>(0, 0, 400, label, 12);
        eventText->setFormat(font, 12, 0xFFFFFFFF, std::string("right"), PxTextBorderStyle::OUTLINE_FAST,
                             0xFF000000);
        eventText->xAdd = -410;
        eventText->set_borderSize(1);
        // This label has two lines where the other form has three, so it is moved down a little to
        // sit level with the arrow.
        if (event.eventLength >= 2) eventText->yAdd += 8;
        curRenderedNoteType->add(eventText.get());
        eventText->sprTracker = note;
    }

    // The preview sprites go into their own groups, which endOfFrame doesn't walk: they keep their
    // 0.6 alpha and set off no receptor or hitsound. They get no labels either.
    if (curSection < _song->notes->length() - 1) {
        if (rt::Ref<Section> next = _song->section(curSection + 1); next && next->sectionNotes) {
            const rt::Array& rows = *next->sectionNotes;
            for (int32_t k = 0; k < rows.length(); ++k) {
                rt::Ref<rt::Array> i = rowAt(rows, k);
                if (!i) continue;
                rt::Ref<Note> note = setupNoteData(i, true);
                note->set_alpha(0.6);
                nextRenderedNotes->add(note.get());
                if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(note).get());
            }
        }
    }

    // This walk is outside the check for a following section, so events placed after the last
    // section's end are still shown.
    const double nextEnd = sectionStartTime(2);
    for (int32_t k = 0; k < events.length(); ++k) {
        rt::Ref<rt::Array> e = rowAt(events, k);
        if (!e || rowTime(*e) < end || rowTime(*e) >= nextEnd) continue;
        rt::Ref<Note> note = setupNoteData(e, true);
        note->set_alpha(0.6);
        nextRenderedNotes->add(note.get());
    }
}

// Makes the sprite for one chart row of either kind. A note row is [time, lane, sustain, type] and
// an event row is [time, sub-events]; an empty third value is what marks an event. The row itself
// may be changed on the way, so drawing also tidies the chart.
rt::Ref<Note> ChartingState::setupNoteData(const rt::Ref<rt::Array>& i, bool isNextSection) {
    int32_t lane = rt::toInt(i->get(1).asNumber(0));
    const double time = i->get(0).asNumber(0);
    const rt::Dynamic sus = i->get(2);
    // The note gets its direction within a group of four, so lane 6 becomes 2. The full lane is
    // kept aside for the horizontal place.
    auto note = rt::make<Note>(time, rt::imod(lane, 4), nullptr, false, true);
    if (!sus.isNull()) {
        // A type not stored as text is looked up by its number, and the name is written back into
        // the chart row. Later draws and saves then see the name.
        if (!i->get(3).isString()) i->set(3, noteTypeIntMap->get(rt::Dynamic(rt::toInt(i->get(3).asFloat()))));
        // Only a trailing empty type goes: with a value after it, removing it
        // would slide that value into the type's place.
        if (i->length() == 4 && (i->get(3).isNull() || i->get(3).asString().empty()))
            i->items.erase(i->items.begin() + 3);
        note->sustainLength = sus.asNumber(0);
        const rt::Dynamic type = i->get(3);
        note->set_noteType(type.isNull() ? Note::Text() : Note::Text(type.toString()));
    } else {
        note->loadGraphic(rt::Dynamic(Paths::image(std::string("eventArrow"))));
        rt::Array* subEvents = i->get(1).asArray();
        Note::HitRecord& event = note->hitRecord();
        event.eventName = getEventName(rt::Ref<rt::Array>(subEvents));
        event.eventLength = subEvents ? subEvents->length() : 0;
        // Values are filled in only for a single sub-event, the one case in which the label shows
        // them.
        if (subEvents && subEvents->length() == 1) {
            rt::Array* only = subEvents->get(0).asArray();
            event.eventVal1 = only ? only->get(1).toString() : "null";
            event.eventVal2 = only ? only->get(2).toString() : "null";
        }
        // -1 marks an event for endOfFrame, which plays nothing for it. As a lane it gives x = -1
        // * GRID_SIZE + GRID_SIZE = 0, the event column.
        note->noteData = -1;
        lane = -1;
    }
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    // A lane from chart text can be any integer: placed in double, so a wild
    // one lands far off the grid instead of overflowing.
    note->x = static_cast<double>(lane) * GRID_SIZE + GRID_SIZE;

    rt::Ref<Section> sec = _song->section(curSection);
    if (isNextSection) {
        rt::Ref<Section> next = _song->section(curSection + 1);
        // The preview is drawn in the current section's layout. If the two sections point at
        // different sides, the groups trade places: lane 5 moves from column 6 to column 2, and
        // lane 1 the other way. Events stay in column 0.
        if (sec && next && sec->mustHitSection != next->mustHitSection) {
            if (lane > 3) note->x -= GRID_SIZE * 4;
            else if (lane >= 0) note->x += GRID_SIZE * 4;
        }
    }
    // A section of no length would make every note's place NaN: it counts
    // as the usual 16 steps.
    int32_t steps = sec && sec->lengthInSteps ? *sec->lengthInSteps : 16;
    if (steps < 1) steps = 16;
    // The time is counted from the start of the note's section and wrapped at the section's
    // length. With steps of 100 ms and 16 steps, a note 1700 ms after the start is placed as if at
    // 100 ms.
    const double within = rt::fmod(time - sectionStartTime(isNextSection ? 1 : 0), Conductor::stepCrochet * steps);
    note->y = (isNextSection ? GRID_SIZE * 16 * zoomFactor() : 0) + std::floor(getYfromStrum(within, false));
    return note;
}

// Makes the bar for a note already placed by setupNoteData, whose x and y it reads. Without a grid
// the final limit leaves a bar one pixel high.
rt::Ref<PxSprite> ChartingState::setupSusNote(const rt::Ref<Note>& note) {
    const double zoom = zoomFactor();
    const double grid = gridBG ? gridBG->height : 0;
    // The sustain is scaled so that 16 steps cover grid / gridMult; 8 steps cover half of that.
    // The added part is half a cell at zoom 1, as the bar starts at the middle of the note.
    double height = std::floor(PxMath::remapToRange(note->sustainLength, 0, Conductor::stepCrochet * 16, 0,
                                                    grid / gridMult) +
                               GRID_SIZE * zoom - GRID_SIZE / 2.0);
    // Keeps a very short sustain visible: at least one cell at zoom 1, three quarters of a cell at
    // zoom 0.5.
    const double least = rt::toInt(GRID_SIZE / 2.0 + GRID_SIZE * zoom / 2);
    height = std::max({height, least, 1.0});
    // Below the grid's end nothing is ever in view: a longer bar is cut
    // there rather than made as a bitmap of any size a chart asks for.
    height = std::min(height, std::max(1.0, grid));
    // The bar is 8 pixels wide, so taking 4 from the cell's middle centres it under the note.
    return block(note->x + GRID_SIZE / 2.0 - 4, note->y + GRID_SIZE / 2.0, 8, rt::toInt(height), 0xFFFFFFFF);
}

// Joins the first value of each sub-event with commas, so [["A", ...], ["B", ...]] gives "A, B".
// An entry that is not a list shows as "null", and no list at all gives an empty name.
std::string ChartingState::getEventName(const rt::Ref<rt::Array>& names) {
    std::string out;
    if (!names) return out;
    for (int32_t k = 0; k < names->length(); ++k) {
        if (k > 0) out += ", ";
        rt::Array* sub = names->get(k).asArray();
        out += sub ? sub->get(0).toString() : std::string("null");
    }
    return out;
}
