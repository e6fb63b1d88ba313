// The credits read two files a mod installer or a player writes: the mods
// list, which picks and orders the folders read, and each folder's credits
// text. Whatever they hold, only folders directly under "mods/" are read,
// every row has at least one field, the game's own rows still close the
// list, a folder's rows carry that folder, and every row's colour reads
// without a fault.
#include "ChartFuzz.h"

#include "source/CreditsState.h"
#include "source/CreditsTable.h"
#include "source/Paths.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

bool singleFolder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("modsList.txt", data, size);
    chartfuzz::writeInput("mods/a/data/credits.txt", data, size);
    chartfuzz::writeInput("outside/data/credits.txt", data, size);

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const CreditsState::Row& row : CreditsState::parseCredits(text))
        if (row.empty()) std::abort();

    auto screen = rt::make<CreditsState>();
    screen->collectRows();
    for (const std::string& folder : screen->modsAdded)
        if (!folder.empty() && !singleFolder(folder) && !rt::trim(folder).empty()) std::abort();
    const size_t builtIn = std::size(credits::kBuiltInRows);
    if (screen->creditsStuff.size() < builtIn) std::abort();
    const size_t firstBuiltIn = screen->creditsStuff.size() - builtIn;
    for (size_t i = 0; i < screen->creditsStuff.size(); ++i) {
        const CreditsState::Row& row = screen->creditsStuff[i];
        if (row.empty()) std::abort();
        if (i < firstBuiltIn && row.size() >= 6 && row.back() != "a" && !row.back().empty()) std::abort();
        if (i >= firstBuiltIn && row[0] != credits::kBuiltInRows[i - firstBuiltIn].name) std::abort();
        screen->curSelected = int32_t(i);
        (void)screen->getCurrentBGColor();
    }
    if (!Paths::currentModDirectory.empty()) std::abort();
    return 0;
}
