// The default week: "weeks/week1.json" with every default song in the
// order of DefaultSongs.h, and the assets' week list naming it.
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

} // namespace

void weeks(Output& out) {
    auto songs = rt::make<rt::Array>();
    // The opponent of every default chart is "dad", so its icon stands for
    // each song.
    for (const DefaultSong& song : kDefaultSongs) songs->push(list({std::string(song.name), "dad", weekColour()}));
    rt::Dynamic week = rt::newAnon({
        {"songs", rt::Dynamic(songs)},
        {"weekCharacters", list({"dad", "bf", "gf"})},
        {"weekBackground", rt::Dynamic("stage")},
        {"weekBefore", rt::Dynamic("")},
        {"storyName", rt::Dynamic("First Light")},
        {"weekName", rt::Dynamic("Week 1")},
        {"freeplayColor", weekColour()},
        {"startUnlocked", rt::Dynamic(true)},
        {"hiddenUntilUnlocked", rt::Dynamic(false)},
        {"hideStoryMode", rt::Dynamic(false)},
        {"hideFreeplay", rt::Dynamic(false)},
        // The default three difficulties, which every chart is written for.
        {"difficulties", rt::Dynamic("")},
    });
    out.write("weeks/week1.json", rt::Json::stringify(week, "\t"));
    out.write("weeks/weekList.txt", std::string("week1\n"));
}

} // namespace content
