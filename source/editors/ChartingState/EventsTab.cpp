// The chart editor's Events page: the event name and the two values of the
// shown sub-event of the selected event row, adding, removing and stepping
// through sub-events, and the events the mods describe in text files.
#include "source/editors/ChartingState.h"

#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/assets/Files.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Song.h"

#include <algorithm>
#include <set>

namespace {

// Entries are [name, description] pairs; one that is not a list yields empty text here and in
// eventDescription.
std::string eventName(const rt::Array& eventStuff, int32_t n) {
    const rt::Array* entry = eventStuff.get(n).asArray();
    return entry ? entry->get(0).toString() : std::string();
}

std::string eventDescription(const rt::Array& eventStuff, int32_t n) {
    const rt::Array* entry = eventStuff.get(n).asArray();
    return entry ? entry->get(1).toString() : std::string();
}

} // namespace

// Accepts null, so callers can pass the selection unchecked and dereference it once this returns
// true.
bool ChartingState::isEventRow(const rt::Array* row) { return row && row->get(2).isNull(); }

void ChartingState::addCustomEvents() {
    // Names found here only: a file named like a built-in event is offered
    // a second time, with its own description.
    std::set<std::string> found;
    // The shared folder is read before the current mod's, and this order decides which description
    // wins when both hold the same file name.
    for (const std::string& folder :
         {std::string("mods/custom_events/"), "mods/" + Paths::currentModDirectory + "/custom_events/"}) {
        if (!platform::files::exists(folder)) continue;
        for (const std::string& entry : platform::files::readDirectory(folder)) {
            const std::string path = folder + entry;
            if (platform::files::isDirectory(path) || entry == "readme.txt" || !rt::endsWith(entry, ".txt")) continue;
            // Cuts the four characters of ".txt", which the check above has made sure are there:
            // "Flash.txt" gives "Flash".
            const std::string name = entry.substr(0, entry.size() - 4);
            // insert reports false for a name already found, so the later file is skipped and the
            // earlier description stays.
            if (!found.insert(name).second) continue;
            // A file that cannot be read still offers its event, with an empty description.
            const std::string description = platform::files::readText(path).value_or("");
            eventStuff->push(rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{name, description})));
        }
    }
}

void ChartingState::addEventsUI() {
    auto page = rt::make<PxUI>(UI_box.get());
    page->name = "Events";
    // Must come before the names are collected, or the mods' events would be left out of the
    // drop-down.
    addCustomEvents();

    descText = rt::make<PxText>(20, 200, 0, eventName(*eventStuff, 0));

    std::vector<std::string> names;
    // The names keep the order of eventStuff, so a drop-down id is also an index into it. The
    // callback below and addNote both parse the id that way.
    for (int32_t i = 0; i < eventStuff->length(); ++i) names.push_back(eventName(*eventStuff, i));

    auto eventLabel = rt::make<PxText>(20, 30, 0, std::string("Event:"));
    page->add(eventLabel.get());
    eventDropDown = rt::make<PxUIDropDownMenuCustom>(
        20, 50, PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true), [this](const std::string& id) {
            int32_t n = 0;
            // An id that does not parse falls back to entry 0.
            if (!rt::parseInt(id, n)) n = 0;
            descText->set_text(eventDescription(*eventStuff, n));
            if (curSelectedNote && eventStuff) {
                // Renames only the sub-event being shown and leaves its two values alone. The
                // nested tests make this a no-op for a selected note, a malformed row or an index
                // outside the list.
                if (isEventRow(curSelectedNote.get()))
                    if (rt::Array* subs = curSelectedNote->get(1).asArray())
                        if (rt::Array* sub = subs->get(curEventSelected).asArray())
                            sub->set(0, rt::Dynamic(eventName(*eventStuff, n)));
                updateGrid();
            }
        });
    blockPressWhileScrolling.push_back(eventDropDown);

    page->add(rt::make<PxText>(20, 90, 0, std::string("Value 1:")).get());
    value1InputText = rt::make<PxUIInputText>(20, 110, 100, std::string());
    blockPressWhileTypingOn.push_back(value1InputText);
    page->add(rt::make<PxText>(20, 130, 0, std::string("Value 2:")).get());
    value2InputText = rt::make<PxUIInputText>(20, 150, 100, std::string());
    blockPressWhileTypingOn.push_back(value2InputText);

    // Resizes a button and brings its hitbox in line. It must run before the next button is made,
    // because each one takes its position and size from the one before.
    auto smallButton = [this](rt::Ref<PxButton> b, double w, double h) {
        b->setGraphicSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
        b->updateHitbox();
        if (PxText* label = b->textLabel()) label->set_size(12);
        setAllLabelsOffset(b.get(), -30, 0);
        return b;
    };

    auto removeButton = rt::make<PxButton>(eventDropDown->x + eventDropDown->get_width() + 10, eventDropDown->y,
                                           std::string("-"), [this] { removeSubEvent(); });
    // The height is passed for both sides, making the button square; the three that follow copy
    // its size.
    smallButton(removeButton, removeButton->height, removeButton->height);
    removeButton->set_color(0xFFFF0000);
    if (removeButton->label) removeButton->label->set_color(0xFFFFFFFF);
    page->add(removeButton.get());

    auto addButton = rt::make<PxButton>(removeButton->x + removeButton->width + 10, removeButton->y, std::string("+"),
                                        [this] { addSubEvent(); });
    smallButton(addButton, removeButton->width, removeButton->height);
    addButton->set_color(0xFF008000);
    if (addButton->label) addButton->label->set_color(0xFFFFFFFF);
    page->add(addButton.get());

    auto moveLeftButton = rt::make<PxButton>(addButton->x + addButton->width + 20, addButton->y, std::string("<"),
                                             [this] { changeEventSelected(-1); });
    smallButton(moveLeftButton, addButton->width, addButton->height);
    page->add(moveLeftButton.get());

    auto moveRightButton = rt::make<PxButton>(moveLeftButton->x + moveLeftButton->width + 10, moveLeftButton->y,
                                              std::string(">"), [this] { changeEventSelected(1); });
    smallButton(moveRightButton, moveLeftButton->width, moveLeftButton->height);
    page->add(moveRightButton.get());

    // The text starts 100 pixels left of the "+" button, and its width grows with the row of
    // buttons: with "+" and ">" 70 pixels apart it is 70 + 186 = 256.
    selectedEventText = rt::make<PxText>(addButton->x - 100, addButton->y + addButton->height + 6,
                                         (moveRightButton->x - addButton->x) + 186, std::string("Selected Event: None"));
    selectedEventText->set_alignment("center");
    page->add(selectedEventText.get());

    page->add(descText.get());
    page->add(value1InputText.get());
    page->add(value2InputText.get());
    // Added last so that it is drawn over the inputs and the description, which sit below it where
    // its list opens.
    page->add(eventDropDown.get());
    UI_box->addGroup(page.get());
}

void ChartingState::removeSubEvent() {
    if (!isEventRow(curSelectedNote.get())) return;
    rt::Array* subs = curSelectedNote->get(1).asArray();
    // Removing the only sub-event removes the entire row, so no empty event stays in the chart.
    // The row is found by identity, not by time, so other events at the same moment remain. The
    // selection is cleared only after the erase, since the comparison needs it.
    if (!subs || subs->length() < 2) {
        auto& rows = _song->events->items;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const rt::Dynamic& r) { return r.asArray() == curSelectedNote.get(); }),
                   rows.end());
        curSelectedNote = nullptr;
    } else if (curEventSelected >= 0 && curEventSelected < subs->length()) {
        subs->items.erase(subs->items.begin() + curEventSelected);
    }
    // Moves to the entry before the removed one: taking out index 2 of three leaves two entries
    // and shows index 1. At index 0 the result is -1, which is set back to 0.
    --curEventSelected;
    if (curEventSelected < 0) {
        curEventSelected = 0;
    } else if (curSelectedNote) {
        const rt::Array* left = curSelectedNote->get(1).asArray();
        const int32_t count = left ? left->length() : 0;
        // Catches an index that was already beyond the list: 5 with three entries erases nothing,
        // becomes 4 and is brought back to 2.
        if (curEventSelected >= count) curEventSelected = count - 1;
    }
    // A change of 0 just refreshes the text and the fields, showing "None" if the row is gone.
    changeEventSelected(0);
    updateGrid();
}

void ChartingState::addSubEvent() {
    if (!isEventRow(curSelectedNote.get())) return;
    rt::Array* subs = curSelectedNote->get(1).asArray();
    if (!subs) return;
    // The blank entry has the same three items as the ones addNote makes, so the name and both
    // values are there to be overwritten.
    subs->push(rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{"", "", ""})));
    // Must follow the push, since the wrap-around uses the new count: from index 0 of one entry
    // the step reaches the new one at index 1, where the old count would have wrapped it to 0.
    changeEventSelected(1);
    updateGrid();
}
