// The chart editor's Note page: the selected note's sustain, time and type,
// and the note types the editor offers (the built-in ones, then the mods'
// note-type scripts).
#include "source/editors/ChartingState.h"

#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/assets/Files.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"

void ChartingState::buildNoteTypeMaps() {
    // The numbers note types go by: the built-in ones in order, then each
    // mod script's name not yet known (the first folder wins). They are
    // known before the first drawing, which names the numeric types of the
    // rows it draws.
    noteTypeMap->clear();
    noteTypeIntMap->clear();
    int32_t key = 0;
    auto offer = [&](const std::string& name) {
        noteTypeMap->set(rt::Dynamic(name), rt::Dynamic(key));
        noteTypeIntMap->set(rt::Dynamic(key), rt::Dynamic(name));
        ++key;
    };
    for (const std::string& name : noteTypeList) offer(name);
    for (const std::string& folder :
         {std::string("mods/custom_notetypes/"), "mods/" + Paths::currentModDirectory + "/custom_notetypes/"}) {
        if (!platform::files::exists(folder)) continue;
        for (const std::string& entry : platform::files::readDirectory(folder)) {
            if (platform::files::isDirectory(folder + entry) || !rt::endsWith(entry, ".lua")) continue;
            const std::string name = entry.substr(0, entry.size() - 4);
            if (!noteTypeMap->exists(rt::Dynamic(name))) offer(name);
        }
    }
}

std::string ChartingState::noteTypeLabel(int32_t type, const std::string& name) {
    return type <= 0 ? name : std::to_string(type) + ". " + name;
}

void ChartingState::addNoteUI() {
    auto page = rt::make<PxUI>(UI_box.get());
    page->name = "Note";

    stepperSusLength = rt::make<PxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0,
                                                    Conductor::stepCrochet * 32);
    stepperSusLength->set_value(0);
    stepperSusLength->name = "note_susLength";
    blockPressWhileTypingOnStepper.push_back(stepperSusLength);

    strumTimeInputText = rt::make<PxUIInputText>(10, 65, 180, std::string("0"));
    page->add(strumTimeInputText.get());
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    // The maps were filled before the first drawing; the list shows them
    // in number order.
    std::vector<std::string> displayNameList;
    for (int32_t key = 0; noteTypeIntMap->exists(rt::Dynamic(key)); ++key)
        displayNameList.push_back(noteTypeLabel(key, noteTypeIntMap->get(rt::Dynamic(key)).asString()));

    noteTypeDropDown = rt::make<PxUIDropDownMenuCustom>(
        10, 105, PxUIDropDownMenuCustom::makeStrIdLabelArray(displayNameList, true), [this](const std::string& id) {
            int32_t type = 0;
            currentType = rt::parseInt(id, type) ? type : 0;
            // An event row keeps its sub-events; the type waits for the next note.
            if (curSelectedNote && curSelectedNote->get(1).isNumber() && curSelectedNote->get(1).asFloat() > -1) {
                curSelectedNote->set(3, noteTypeIntMap->get(rt::Dynamic(currentType)));
                updateGrid();
            }
        });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    page->add(rt::make<PxText>(10, 10, 0, std::string("Sustain length:")).get());
    page->add(rt::make<PxText>(10, 50, 0, std::string("Strum time (in miliseconds):")).get());
    page->add(rt::make<PxText>(10, 90, 0, std::string("Note type:")).get());
    page->add(stepperSusLength.get());
    page->add(noteTypeDropDown.get());
    UI_box->addGroup(page.get());
}
