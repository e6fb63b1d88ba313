// Generates the default content into the output folder: copies the source
// assets folder to <output>/assets, adds the generated content, and writes
// the four asset-library manifests <output>/manifest/<library>.json.
// Usage: content_generator <output folder> <source assets folder>
#include "platform/assets/EngineImages.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Libraries other than "default" own the top-level folder of their name.
const char* const kLibraries[] = {"default", "shared", "songs", "videos"};

bool hidden(const fs::path& p) {
    for (const fs::path& part : p)
        if (!part.empty() && part.native()[0] == '.' && part != "." && part != "..") return true;
    return false;
}

// Copies regular files only (no links, which could point anywhere), and
// only when the copy is missing or older, so rebuilds stay cheap.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        if (hidden(rel) || it->is_symlink()) {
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

std::map<std::string, platform::Manifest> buildManifests(const fs::path& out) {
    std::map<std::string, platform::Manifest> manifests;
    for (const char* name : kLibraries) manifests[name].name = name;

    // The engine's built-in images live in the executable.
    manifests["default"].assets.push_back(
        {platform::engine_images::kButtonPath, "IMAGE", "", platform::engine_images::kButtonResource});
    manifests["default"].assets.push_back(
        {platform::engine_images::kLogoPath, "IMAGE", "", platform::engine_images::kLogoResource});

    std::vector<std::string> files;
    const fs::path assets = out / "assets";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path rel = fs::relative(it->path(), out);
        if (hidden(fs::relative(it->path(), assets))) continue;
        if (it->is_regular_file()) files.push_back(rel.generic_string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        // "assets/<top>/...": the top folder picks the library.
        std::string top = path.substr(7, path.find('/', 7) == std::string::npos ? 0 : path.find('/', 7) - 7);
        std::string library = manifests.count(top) && top != "default" ? top : "default";
        manifests[library].assets.push_back({path, platform::assetTypeForPath(path), path, ""});
    }
    return manifests;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: content_generator <output folder> <source assets folder>\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out / "manifest");
        fs::create_directories(out / "assets");
        fs::create_directories(out / "mods");
        copyTree(argv[2], out / "assets");
        // Generated content goes into out/assets here, before the manifests
        // list what is there.

        for (const auto& [name, manifest] : buildManifests(out)) {
            std::string path = (out / "manifest" / (name + ".json")).string();
            if (!platform::files::writeAtomic(path, manifest.toJson())) {
                std::fprintf(stderr, "content_generator: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
