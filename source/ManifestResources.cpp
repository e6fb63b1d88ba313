/*
 * Works out where the four library manifests lie and sorts the libraries into those already
 * registered and those the loader must still read by name, then registers the fonts. init comes
 * first; registerFonts reads font assets and so has to wait until the default library is loaded.
 */
#include "source/ManifestResources.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/text/Font.h"
#include "runtime/Trace.h"

std::vector<std::shared_ptr<platform::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::string ManifestResources::rootPath;

const std::vector<std::string>& ManifestResources::fontFiles() {
    static const std::vector<std::string> files = {
        "Pellu64.ttf", "NiseSegaSonic.TTF", "glimmerby_difficult_font.ttf", "pixel.otf",
        "pixelnes.ttf", "vcr.ttf", "ztfloogn_extrabold.ttf"};
    return files;
}

void ManifestResources::init(const rt::Dynamic& config) {
    // Starting from empty lists lets init run again without listing a library twice.
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.clear();
    const rt::Dynamic root = config.isNull() ? rt::Dynamic() : rt::getProperty(config, "rootPath");
    // The prefix needs its own trailing slash: "game/" gives "game/manifest/songs.json", but
    // "game" gives "gamemanifest/songs.json".
    rootPath = root.isNull() ? std::string("./") : root.toString();

    static const char* const kLibraries[] = {"videos", "songs", "shared", "default"};
    for (const char* name : kLibraries)
        platform::assets::libraryPaths()[name] = rootPath + "manifest/" + name + ".json";
    // A separate pass, so every manifest path is already known when the first library is looked
    // up.
    for (const char* name : kLibraries) {
        if (auto library = platform::assets::getLibrary(name)) preloadLibraries.push_back(library);
        else preloadLibraryNames.emplace_back(name);
    }
}

void ManifestResources::registerFonts() {
    // Screens ask for some faces by their family name; the packaged faces
    // behind those files carry family names of their own, so the names the
    // screens use are registered for them too.
    static const std::pair<const char*, const char*> kFamilies[] = {{"vcr.ttf", "VCR OSD Mono"},
                                                                       {"pixel.otf", "Pixel Arial 11 Bold"}};
    for (const std::string& file : fontFiles()) {
        const std::string id = "assets/fonts/" + file;
        // The lookup by asset id is also the test for a usable font: no family means the file is
        // skipped and the loop goes on to the next.
        if (!platform::fonts::familyForAsset(id)) {
            PX_TRACE("Could not register the font " + id);
            continue;
        }
        for (const auto& [name, family] : kFamilies) {
            if (file != name) continue;
            std::optional<std::vector<uint8_t>> bytes = platform::assets::getBytes(id);
            // Registers the same bytes a second time under the name the screens ask for; vcr.ttf
            // thus also answers to "VCR OSD Mono".
            if (bytes) platform::fonts::registerFont(platform::Font::fromBytes(std::move(*bytes)), family);
        }
    }
}

PX_REGISTER(ManifestResources, "ManifestResources") {
    r.staticOnly();
    // Builds a new array on each read, so changing the result leaves the C++ list as it was.
    r.staticProperty("preloadLibraryNames", +[] {
        auto names = rt::make<rt::Array>();
        for (const std::string& name : ManifestResources::preloadLibraryNames) names->push(name);
        return rt::Dynamic(names);
    });
    r.staticField("rootPath", &ManifestResources::rootPath);
    r.staticMethod("init", &ManifestResources::init);
}
