// Generates the default content into the output folder: copies the source
// assets folder to <output>/assets, draws and synthesizes the game's own
// assets beside it (a source file of the same path wins), and writes the
// four asset-library manifests <output>/manifest/<library>.json.
// Usage: content_generator <output folder> <source assets folder> [<font file>=<name> ...]
//
// With --engine-sounds <file.cpp> it instead synthesizes the engine's
// built-in sounds and writes them as embedded resources for the platform
// library; with --engine-images <file.cpp> it draws the engine's generated
// pictures (the transition sheets) the same way. With --test-videos
// <folder> it makes the videos the tests play (test data, not content).
// Each leading --only <family> limits the run to the families named (the
// names of kFamilies below), so a test can make a few of them quickly.
#include "content/Families.h"

#include "platform/assets/Manifest.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Every family of generated game assets. Add new ones here.
const content::Family kFamilies[] = {
    {"glyph atlas", &content::glyphAtlas},
    {"check box atlas", &content::checkboxAtlas},
    {"note atlases", &content::noteAtlases},
    {"menu sounds", &content::menuSounds},
    {"charts", &content::charts},
    {"weeks", &content::weeks},
    {"characters", &content::characters},
    {"song tracks", &content::songTracks},
    {"play screen images", &content::playImages},
    {"judgement pop-ups and hit sounds", &content::popUps},
    {"title screen", &content::titleScreen},
    {"stage sounds", &content::stageSounds},
    {"main menu", &content::mainMenu},
    {"pause song breakfast", &content::breakfastMusic},
    {"count-in", &content::countdown},
    {"game over and pause music", &content::gameOverAndPause},
    {"achievement icons", &content::achievements},
    {"pixel opening", &content::pixelOpening},
    {"story menu", &content::storyMenu},
    {"dialogue box", &content::dialogue},
    {"credits and the delay adjuster", &content::creditsContent},
    {"pixel dialogue box", &content::pixelDialogue},
    {"chart editor images", &content::chartEditorImages},
    {"pixel school yard", &content::pixelSchoolYard},
};

// Copies regular files only (no links, which could point anywhere), and
// only when the copy is missing or older, so rebuilds stay cheap.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        if (content::hiddenPath(rel) || it->is_symlink()) {
            if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / rel;
        if (it->is_directory()) {
            fs::create_directories(target);
        } else if (it->is_regular_file()) {
            std::error_code tec;
            auto targetTime = fs::last_write_time(target, tec);
            if (tec || targetTime < it->last_write_time())
                fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
        }
    }
    if (ec) throw fs::filesystem_error("copying assets", from, ec);
}

// The game's fonts: faces of the Debian font packages under the file names
// the game asks for ("<installed file>=<name>").
void copyFonts(const fs::path& assets, int count, char** pairs) {
    for (int i = 0; i < count; ++i) {
        const std::string pair = pairs[i];
        const size_t eq = pair.rfind('=');
        const std::string name = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        if (name.empty() || !platform::isContainedRelativePath(name) || name.find('/') != std::string::npos)
            throw std::invalid_argument("bad font argument " + pair);
        fs::create_directories(assets / "fonts");
        fs::copy_file(pair.substr(0, eq), assets / "fonts" / name, fs::copy_options::overwrite_existing);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--engine-sounds") return content::writeEngineSounds(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--engine-images") return content::writeEngineImages(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--test-videos") return content::writeTestVideos(argv[2]);
    std::set<std::string> only;
    while (argc >= 3 && std::strcmp(argv[1], "--only") == 0) {
        only.insert(argv[2]);
        argc -= 2;
        argv += 2;
    }
    for (const std::string& name : only) {
        bool known = false;
        for (const content::Family& family : kFamilies) known = known || name == family.name;
        if (!known) {
            std::fprintf(stderr, "content_generator: no family \"%s\"\n", name.c_str());
            return 2;
        }
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: content_generator [--only <family>]... <output folder> <source assets folder> "
                             "[<font file>=<name> ...]\n");
        return 2;
    }
    try {
        const fs::path out = argv[1], source = argv[2];
        fs::create_directories(out / "manifest");
        fs::create_directories(out / "assets");
        fs::create_directories(out / "mods");
        copyTree(source, out / "assets");
        copyFonts(out / "assets", argc - 3, argv + 3);
        content::Output output(out / "assets", source);
        for (const content::Family& family : kFamilies) {
            if (!only.empty() && !only.count(family.name)) continue;
            try {
                family.generate(output);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "content_generator: %s: %s\n", family.name, e.what());
                return 1;
            }
        }
        content::writeManifests(out);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
