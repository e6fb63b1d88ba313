// Stage files come from mods: a broken one ends in an error naming the
// file, never a crash or a hang.
#include "ChartFuzz.h"

#include "source/Song.h"
#include "source/StageData.h"
#include "source/StageDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("assets/stages/fuzz.json", data, size);
    chartfuzz::readNamingErrors("stages/fuzz.json", [] {
        rt::Ref<StageDescriptor> stage = StageData::getStageFile("fuzz");
        auto song = rt::make<Song>("Fuzz", nullptr, 100);
        song->stage = "fuzz";
        StageData::loadDirectory(song);
        if (stage && StageData::forceNextDirectory != stage->directory) std::abort();
    });
    return 0;
}
