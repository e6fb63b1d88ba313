/*
 * Writes one JSON manifest per library. The built-in images and sounds go into "default" first,
 * named by resource with no file path; then the files found on disk are collected, sorted and
 * shared out by their top folder, with a path and no resource.
 */
#include "Families.h"

#include "platform/assets/EngineImages.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/audio/EngineSounds.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace content {

namespace {
// Libraries other than "default" own the top-level folder of their name.
const char* const kLibraries[] = {"default", "shared", "songs", "videos"};
} // namespace

bool hiddenPath(const fs::path& p) {
    // A trailing slash yields an empty part, which must not be indexed; "." and ".." are
    // navigation, not hidden names.
    for (const fs::path& part : p)
        if (!part.empty() && part.native()[0] == '.' && part != "." && part != "..") return true;
    return false;
}

void writeManifests(const fs::path& out) {
    std::map<std::string, platform::Manifest> manifests;
    for (const char* name : kLibraries) manifests[name].name = name;

    // The engine's built-in images live in the executable.
    platform::Manifest& def = manifests["default"];
    def.assets.push_back({platform::engine_images::kButtonPath, "IMAGE", "", platform::engine_images::kButtonResource});
    def.assets.push_back({platform::engine_images::kLogoPath, "IMAGE", "", platform::engine_images::kLogoResource});
    // So are its sounds.
    def.assets.push_back({platform::engine_sounds::kBeepPath, "SOUND", "", platform::engine_sounds::kBeepResource});
    def.assets.push_back(
        {platform::engine_sounds::kJinglePath, "SOUND", "", platform::engine_sounds::kJingleResource});
    // And the editors' widget kit's pictures.
    for (const auto& [path, resource] : platform::engine_images::kUiImages)
        def.assets.push_back({path, "IMAGE", "", resource});

    std::vector<std::string> files;
    const fs::path assets = out / "assets";
    std::error_code ec;
    // A missing assets folder sets the error, so the loop is skipped and only built-ins are
    // listed.
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path rel = fs::relative(it->path(), out);
        // Tested relative to assets, so a dotted folder above the output hides nothing.
        if (hiddenPath(fs::relative(it->path(), assets))) continue;
        if (it->is_regular_file()) files.push_back(rel.generic_string());
    }
    // Directory order is unspecified; sorting keeps the manifests the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        // "assets/<top>/...": the top folder picks the library.
        const size_t slash = path.find('/', 7);
        // 7 is the length of "assets/": "assets/songs/a.ogg" gives "songs", while a file directly
        // in assets gives an empty name and falls to "default".
        const std::string top = path.substr(7, slash == std::string::npos ? 0 : slash - 7);
        const std::string library = manifests.count(top) && top != "default" ? top : "default";
        manifests[library].assets.push_back({path, platform::assetTypeForPath(path), path, ""});
    }
    // Libraries without assets get a manifest too; a failed write stops the rest.
    for (const auto& [name, manifest] : manifests) {
        const std::string path = (out / "manifest" / (name + ".json")).string();
        if (!platform::files::writeAtomic(path, manifest.toJson())) throw std::runtime_error("cannot write " + path);
    }
}

} // namespace content
