// The mods list comes from the player's folder and from mod installers:
// whatever it holds, the folders searched and the mod chosen at start-up
// stay single folders directly under "mods/".
#include "ChartFuzz.h"

#include "source/Paths.h"
#include "source/WeekData.h"

#include <filesystem>
#include <string>

namespace {

bool singleFolder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("modsList.txt", data, size);
    for (const char* folder : {"mods/a", "mods/b", "mods/a/inner", "outside"})
        std::filesystem::create_directories(chartfuzz::gameFolder() / folder);

    const std::vector<std::string> directories = WeekData::weekDirectories();
    if (directories.size() < 2 || directories[0] != "mods/" || directories[1] != "assets/") std::abort();
    for (size_t i = 2; i < directories.size(); ++i) {
        const std::string& dir = directories[i];
        if (dir.rfind("mods/", 0) != 0 || dir.back() != '/' || !singleFolder(dir.substr(5, dir.size() - 6)))
            std::abort();
        for (size_t j = 0; j < i; ++j)
            if (directories[j] == dir) std::abort();
    }
    WeekData::loadTheFirstEnabledMod();
    if (!Paths::currentModDirectory.empty() && !singleFolder(Paths::currentModDirectory)) std::abort();
    Paths::currentModDirectory.clear();
    return 0;
}
