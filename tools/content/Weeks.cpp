// The default weeks: "weeks/week1.json" with the first week's default songs
// and "weeks/week2.json" with its one short song; both in the order of
// DefaultSongs.h, and the assets' week list naming them. Both are open from
// the start: the main menu offers no story mode, so a week waiting for
// another week's completion could never be played.
#include "Families.h"

#include "DefaultSongs.h"

#include "runtime/Json.h"

#include <initializer_list>
#include <string>

namespace content {

namespace {

rt::Dynamic list(std::initializer_list<rt::Dynamic> items) { return rt::Dynamic(rt::make<rt::Array>(items)); }

// The free-play colour of every song and of the week.
rt::Dynamic weekColour() { return list({146, 113, 253}); }

struct DefaultWeek {
    const char* file;
    const char* storyName;
    const char* weekName;
    const char* background; // images/menubackgrounds/menu_<background>
    const char* weekBefore; // the week whose completion opens this one, "" for none
};
constexpr DefaultWeek kWeeks[] = {
    {"week1", "First Light", "Week 1", "stage", ""},
    {"week2", "Ember Road", "Week 2", "dusk", ""},
};

} // namespace

void weeks(Output& out) {
    std::string weekList;
    for (const DefaultWeek& w : kWeeks) {
        auto songs = rt::make<rt::Array>();
        // The opponent of every default chart is "dad", so its icon stands for
        // each song.
        for (const DefaultSong& song : kDefaultSongs)
            if (std::string(song.week) == w.file) songs->push(list({std::string(song.name), "dad", weekColour()}));
        const bool open = std::string(w.weekBefore).empty();
        rt::Dynamic week = rt::newAnon({
            {"songs", rt::Dynamic(songs)},
            {"weekCharacters", list({"dad", "bf", "gf"})},
            {"weekBackground", rt::Dynamic(w.background)},
            {"weekBefore", rt::Dynamic(w.weekBefore)},
            {"storyName", rt::Dynamic(w.storyName)},
            {"weekName", rt::Dynamic(w.weekName)},
            {"freeplayColor", weekColour()},
            {"startUnlocked", rt::Dynamic(open)},
            {"hiddenUntilUnlocked", rt::Dynamic(false)},
            {"hideStoryMode", rt::Dynamic(false)},
            {"hideFreeplay", rt::Dynamic(false)},
            // The default three difficulties, which every chart is written for.
            {"difficulties", rt::Dynamic("")},
        });
        out.write(std::string("weeks/") + w.file + ".json", rt::Json::stringify(week, "\t"));
        weekList += std::string(w.file) + "\n";
    }
    out.write("weeks/weekList.txt", weekList);
}

} // namespace content
