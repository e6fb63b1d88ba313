// The high scores live in the game's save file, which other programs and
// hand edits reach: whatever the file holds, the scores read as numbers,
// new bests are kept and the menus' score counters reach any saved score
// without overflowing.
#include "FuzzDataFolder.h"
#include "PlayFuzz.h"

#include "pixie/util/PxSharedObject.h"
#include "source/Highscore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The file the game's save is kept in.
const std::string& saveFile() {
    static const std::string* path = [] {
        std::string file;
        fuzz::useOwnDataFolder("highscores", [&] {
            auto save = rt::make<PxSave>();
            save->bind("tamblo", rt::Dynamic("mosswick99"));
            file = PxSharedObject::getPath(save->_sharedObject->localPath, save->_sharedObject->name);
        });
        return new std::string(file);
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = saveFile();
    playfuzz::writeFile(file, data, size);
    PxSharedObject::resetCache();
    PxG::save = rt::make<PxSave>();
    PxG::save->bind("tamblo", rt::Dynamic("mosswick99"));
    Highscore::weekScores = rt::make<rt::Map>();
    Highscore::songScores = rt::make<rt::Map>();
    Highscore::songRating = rt::make<rt::Map>();
    Highscore::load();
    for (const char* song : {"tutorial", "Bopeebo", "", "a/../b"})
        for (int diff = -1; diff < 4; ++diff) {
            const int32_t score = Highscore::getScore(song, diff);
            (void)Highscore::getRating(song, diff);
            (void)Highscore::getWeekScore(song, diff);
            Highscore::saveScore(song, score == INT32_MAX ? score : score + 1, diff, 0.5);
            if (Highscore::getScore(song, diff) < score) std::abort();
        }
    Highscore::saveWeekScore("week1", 12345, 1);
    if (Highscore::getWeekScore("week1", 1) < 12345) std::abort();
    return 0;
}
