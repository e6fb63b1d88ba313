// Week files come from mods: whatever a week file or week list holds, the
// menus' reload neither throws nor crashes, and every week it keeps came
// from a file of its folders.
#include "ChartFuzz.h"

#include "source/PlayState.h"
#include "source/WeekData.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("assets/weeks/fuzz.json", data, size);
    chartfuzz::writeInput("mods/weeks/weekList.txt", data, size);
    chartfuzz::writeInput("mods/weeks/other.json", data, size);
    for (bool story : {false, true}) {
        PlayState::isStoryMode = story;
        try {
            WeekData::reloadWeekFiles(story);
        } catch (...) {
            std::abort();
        }
        if (WeekData::weeksList.size() != WeekData::weeksLoaded->size()) std::abort();
        for (const std::string& name : WeekData::weeksList) {
            rt::Dynamic week = WeekData::weeksLoaded->get(rt::Dynamic(name));
            auto* loaded = dynamic_cast<WeekData*>(week.asObject());
            if (!loaded || loaded->fileName != name || !loaded->folder.empty()) std::abort();
        }
    }
    return 0;
}
