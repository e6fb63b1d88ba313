#pragma once
// Asset-library manifests: "manifest/<library>.json" beside the executable,
// written at build time by the content generator from the assets folder.
//
//   {
//     "name": "default",
//     "assets": [
//       {"id": "assets/images/menuBG.png", "type": "IMAGE", "path": "assets/images/menuBG.png"},
//       {"id": "pixie/images/ui/button.png", "type": "IMAGE", "resource": "__ASSET__:image___..."}
//     ]
//   }
//
// "path" is relative to the folder that holds "manifest/"; "resource" names
// data embedded in the executable instead. Types are the asset types the
// game asks for: "TEXT", "IMAGE", "SOUND", "MUSIC", "FONT", "BINARY".
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AssetEntry {
    std::string id;
    std::string type;
    std::string path;      // file, relative to the library's root folder
    std::string resource;  // or an embedded resource name

    bool operator==(const AssetEntry&) const = default;
};

struct Manifest {
    std::string name;
    std::vector<AssetEntry> assets;

    // Throws rt::Error ("Invalid asset manifest: ...") when the text is not
    // a manifest. Entries without an id, with neither path nor resource, or
    // with a path that is absolute or climbs out with ".." are dropped with
    // a trace: a manifest never reaches outside its root folder.
    static Manifest parse(std::string_view json);
    std::string toJson() const;

    bool operator==(const Manifest&) const = default;
};

// True for a relative path with no ".." component and no backslash. Looks
// at the text only: for a file on disk use staysInsideFolders.
bool isContainedRelativePath(std::string_view path);

// The one check for a file that a mod, a mod's file or a script names, read
// or written alike: true when path (relative to the working folder, or
// absolute) has no NUL, backslash or ".." part and, with every symbolic link
// on its way followed (dangling ones too, so a write cannot create a file
// through a link), lies below one of roots (themselves resolved the same
// way; a root itself is not below it). A link that stays inside a root
// keeps working.
bool staysInsideFolders(std::string_view path, std::initializer_list<std::string_view> roots);
// The same below the working folder's "mods" and "assets", or the assets
// folder beside the program.
bool staysInsideGameFolders(std::string_view path);

// The asset type the game uses for a file, from its extension and folder.
std::string assetTypeForPath(std::string_view path);

} // namespace platform
