#pragma once
// A temporary game folder for the menus that list weeks: its assets link to
// the generated ones (pictures, charts, tracks, sounds) except the weeks,
// so the week files a test writes are the only ones listed. The asset
// libraries are read from the build's folder.
#include "GameFolder.h"
#include "GeneratedContent.h"

#include "platform/assets/AssetLibrary.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace contenttest {

class WeekFolder {
public:
    explicit WeekFolder(const std::string& name) : bin_(std::filesystem::current_path()), game_(name) {
        namespace fs = std::filesystem;
        fs::create_directories("assets");
        for (const char* library : kLibraries) platform::assets::loadLibrary(library, bin_.string() + "/");
        for (const fs::directory_entry& entry : fs::directory_iterator(bin_ / "assets"))
            if (entry.path().filename() != "weeks")
                fs::create_directory_symlink(entry.path(), fs::path("assets") / entry.path().filename());
    }

    static void writeText(const std::filesystem::path& path, const std::string& text) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // assets/weeks/<name>.json with `songs` (the rows' JSON) and more keys
    // (a key given again in `extra` wins); the week list names the weeks in
    // the order written.
    void week(const std::string& name, const std::string& songs, const std::string& extra = "") {
        listed_ += name + "\n";
        writeText("assets/weeks/weekList.txt", listed_);
        writeText("assets/weeks/" + name + ".json",
                  R"({"songs": [)" + songs + R"(], "weekName": "The )" + name + R"(", "startUnlocked": true)" +
                      extra + "}");
    }
    static std::string row(const std::string& song, const std::string& color = "[10, 20, 30]") {
        return R"([")" + song + R"(", "dad", )" + color + "]";
    }

    const GameFolder& folder() const { return game_; }

private:
    std::filesystem::path bin_;
    GameFolder game_;
    std::string listed_;
};

} // namespace contenttest
