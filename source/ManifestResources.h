#pragma once
// The game's four asset libraries, known by their manifest paths until the
// start-up loader reads them, and the game's fonts.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetLibrary;
}

class ManifestResources : public rt::Object {
    PX_CLASS(ManifestResources, rt::Object)
public:
    // Libraries registered before start-up (handed to the loader whole).
    static std::vector<std::shared_ptr<platform::AssetLibrary>> preloadLibraries;
    // Libraries known only by manifest path; the loader reads each by name.
    static std::vector<std::string> preloadLibraryNames;
    // Folder prefix of the manifests: the configuration's "rootPath", else
    // "./"; joined as given, with no slash added.
    static std::string rootPath;

    // The font files of the game, under assets/fonts, in registration order.
    static const std::vector<std::string>& fontFiles();

    static void init(const rt::Dynamic& config);
    // Registers every game font under its family name (the fonts come with
    // the default library, so this runs once it has loaded). A missing or
    // unreadable font is traced and passed over: text falls back to the
    // engine's font.
    static void registerFonts();

private:
    ManifestResources() = default;
};
