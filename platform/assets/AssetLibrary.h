#pragma once
// Asset libraries and the registry the game asks for assets by id.
//
// A library serves the entries of one manifest. The registry holds the
// libraries by name; an id "shared:assets/shared/images/x.png" asks the
// library "shared" for "assets/shared/images/x.png", and an id without a
// registered library prefix asks the library "default".
#include "platform/assets/Manifest.h"
#include "platform/audio/Sound.h"
#include "runtime/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Turns an image asset's bytes into a bitmap object. Unset, images decode
// into BitmapData; tests and tools may install their own.
using BitmapLoader = std::function<rt::Ref<rt::Object>(const std::vector<uint8_t>& bytes, const std::string& id)>;

class AssetLibrary {
public:
    // root: the folder the manifest's paths are relative to, e.g. "./".
    AssetLibrary(Manifest manifest, std::string root);

    // Reads "<root>manifest/<name>.json". Throws rt::Error when the file is
    // missing or not a manifest.
    static std::shared_ptr<AssetLibrary> load(const std::string& manifestPath, const std::string& root);

    const std::string& name() const { return manifest_.name; }
    const Manifest& manifest() const { return manifest_; }

    const AssetEntry* find(const std::string& id) const;
    // An empty type matches any asset; "BINARY" matches every asset (all
    // have bytes); "SOUND" and "MUSIC" match each other.
    bool exists(const std::string& id, const std::string& type = {}) const;
    // The asset's file on disk, or empty for unknown or embedded assets.
    std::string getPath(const std::string& id) const;
    std::optional<std::vector<uint8_t>> getBytes(const std::string& id) const;
    std::optional<std::string> getText(const std::string& id) const;
    // A BitmapData (or what the installed loader makes); null for unknown
    // ids, non-image assets and bytes that do not decode.
    // useCache keeps the bitmap for later calls with useCache.
    rt::Ref<rt::Object> getBitmap(const std::string& id, bool useCache = true);
    // Forgets the cached bitmap of one id; true when there was one.
    bool removeBitmap(const std::string& id) { return bitmaps_.erase(id) > 0; }
    // A decoded sound for a "SOUND" or "MUSIC" asset; null for unknown ids,
    // other types and bytes that do not decode (traced with the id).
    rt::Ref<Sound> getSound(const std::string& id, bool useCache = true);
    bool removeSound(const std::string& id) { return sounds_.erase(id) > 0; }
    void clearCache() {
        bitmaps_.clear();
        sounds_.clear();
    }
    // Ids of the assets of a type (any type when empty), in manifest order.
    std::vector<std::string> list(const std::string& type = {}) const;

private:
    Manifest manifest_;
    std::string root_;
    std::unordered_map<std::string, size_t> index_;
    std::unordered_map<std::string, rt::Ref<rt::Object>> bitmaps_;
    std::unordered_map<std::string, rt::Ref<Sound>> sounds_;
};

bool assetTypeMatches(const std::string& entryType, const std::string& wanted);

// The registry of libraries (main thread only).
namespace assets {

void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library);
void unregisterLibrary(const std::string& name);
std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
// Reads rootPath + "manifest/" + name + ".json" and registers it under name
// (paths resolve against rootPath). Throws rt::Error on a missing or
// malformed manifest.
std::shared_ptr<AssetLibrary> loadLibrary(const std::string& name, const std::string& rootPath = "./");
void clearLibraries();

// Libraries known only by the path of their manifest until the start-up
// loader reads them: name -> manifest path ("./manifest/shared.json").
std::map<std::string, std::string>& libraryPaths();
// Reads the manifest that libraryPaths() lists under name and registers the
// library; its assets resolve against the folder holding "manifest/".
// Throws rt::Error when no path is listed or the manifest is missing or
// malformed.
std::shared_ptr<AssetLibrary> loadLibraryFromPath(const std::string& name);

bool exists(const std::string& id, const std::string& type = {});
std::string getPath(const std::string& id);
std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
std::optional<std::string> getText(const std::string& id);
rt::Ref<rt::Object> getBitmap(const std::string& id, bool useCache = true);
// Forgets the bitmap cached for id, so the next cached read decodes the
// asset afresh (the bitmap cache drops its keys this way). True when one
// was cached.
bool removeBitmap(const std::string& id);
rt::Ref<Sound> getSound(const std::string& id, bool useCache = true);
bool removeSound(const std::string& id);
// Ids of every library's assets of a type (any when empty), each with its
// library prefix except in "default".
std::vector<std::string> list(const std::string& type = {});

// The libraries' "change" event: listeners run after a library was
// registered, replaced or removed, in the order they were added.
// Listeners may add or remove listeners while it runs.
using ChangeListener = std::function<void()>;
int addChangeListener(ChangeListener listener);
void removeChangeListener(int id);

void setBitmapLoader(BitmapLoader loader);
const BitmapLoader& bitmapLoader();

} // namespace assets

} // namespace platform
