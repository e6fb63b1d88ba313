// A song's events file is read by the chart reader under the name
// "events": the same guarantees as charts, and the stage folder choice is
// never touched.
#include "ChartFuzz.h"

#include "source/Song.h"
#include "source/StageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("assets/data/fuzz/events.json", data, size);
    StageData::forceNextDirectory = "kept";
    rt::Ref<Song> song;
    chartfuzz::readNamingErrors("data/fuzz/events.json", [&] { song = Song::loadFromJson("events", "fuzz"); });
    if (StageData::forceNextDirectory != "kept") std::abort();
    if (song && !song->events) std::abort();
    return 0;
}
