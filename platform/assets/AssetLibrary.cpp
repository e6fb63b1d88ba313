/*
 * Finds assets by id and hands out their bytes, text, images and sounds. A call to one of the free
 * functions goes through resolve, which picks a registered library from the id's prefix, and then
 * to that library, which looks the id up in its index and reads an embedded resource or a file
 * under its root. Each library keeps the images and sounds it made when asked to cache, so later
 * cached calls share one object. The registry holds the libraries and the listeners told when that
 * set changes.
 */
#include "platform/assets/AssetLibrary.h"

#include "platform/assets/Files.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Sound.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <map>

namespace platform {

// An empty or "BINARY" request fits every entry, since anything can be read as bytes. "SOUND" and
// "MUSIC" stand in for each other, so a "MUSIC" entry answers a "SOUND" request, while an "IMAGE"
// entry does not.
bool assetTypeMatches(const std::string& entryType, const std::string& wanted) {
    if (wanted.empty() || wanted == "BINARY" || wanted == entryType) return true;
    bool entrySound = entryType == "SOUND" || entryType == "MUSIC";
    bool wantedSound = wanted == "SOUND" || wanted == "MUSIC";
    return entrySound && wantedSound;
}

AssetLibrary::AssetLibrary(Manifest manifest, std::string root) : manifest_(std::move(manifest)), root_(std::move(root)) {
    // Paths are joined by plain concatenation, so "data" must become "data/". An empty root stays
    // empty and leaves the entry paths as they are.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
    // The first entry of an id wins, as a reader going down the list finds it.
    for (size_t i = 0; i < manifest_.assets.size(); ++i) index_.emplace(manifest_.assets[i].id, i);
}

std::shared_ptr<AssetLibrary> AssetLibrary::load(const std::string& manifestPath, const std::string& root) {
    std::optional<std::string> text = files::readText(manifestPath);
    if (!text) throw rt::Error("Cannot read asset manifest \"" + manifestPath + "\"");
    return std::make_shared<AssetLibrary>(Manifest::parse(*text), root);
}

// The pointer leads into the manifest's own list, so it is good only while the library lives and
// that list stays unchanged. The index stores positions in the same list, which therefore must
// keep its order.
const AssetEntry* AssetLibrary::find(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &manifest_.assets[it->second];
}

bool AssetLibrary::exists(const std::string& id, const std::string& type) const {
    const AssetEntry* e = find(id);
    return e && assetTypeMatches(e->type, type);
}

std::string AssetLibrary::getPath(const std::string& id) const {
    const AssetEntry* e = find(id);
    // An entry may have only an embedded resource and no path; it gives an empty string, as an
    // unknown id does.
    if (!e || e->path.empty()) return {};
    return root_ + e->path;
}

std::optional<std::vector<uint8_t>> AssetLibrary::getBytes(const std::string& id) const {
    const AssetEntry* e = find(id);
    if (!e) return std::nullopt;
    // A named resource takes precedence over the path. If it cannot be found the result is empty,
    // with no second try at the file.
    if (!e->resource.empty()) {
        const EmbeddedResource* r = findResource(e->resource);
        if (!r) return std::nullopt;
        return std::vector<uint8_t>(r->data(), r->data() + r->size());
    }
    return files::readBytes(root_ + e->path);
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
    const AssetEntry* e = find(id);
    if (!e) return std::nullopt;
    if (!e->resource.empty()) {
        const EmbeddedResource* r = findResource(e->resource);
        if (!r) return std::nullopt;
        // The size is passed along, so the data needs no terminating zero and may contain zero
        // bytes.
        return std::string(reinterpret_cast<const char*>(r->data()), r->size());
    }
    return files::readText(root_ + e->path);
}

rt::Ref<rt::Object> AssetLibrary::getBitmap(const std::string& id, bool useCache) {
    // The cache is asked before the type check, which is enough because only results that passed
    // that check are put in it.
    if (useCache) {
        auto cached = bitmaps_.find(id);
        if (cached != bitmaps_.end()) return cached->second;
    }
    if (!exists(id, "IMAGE")) return nullptr;
    const BitmapLoader& loader = assets::bitmapLoader();
    rt::Ref<rt::Object> bitmap;
    // Decoded ahead while the screen before faded out; an installed loader
    // always sees the bytes.
    if (!loader) {
        const std::string file = getPath(id);
        if (!file.empty()) bitmap = images::takePrepared(file);
    }
    if (bitmap) {
        if (useCache) bitmaps_[id] = bitmap;
        return bitmap;
    }
    std::optional<std::vector<uint8_t>> bytes = getBytes(id);
    if (!bytes) return nullptr;
    // The installed loader replaces the built-in decoder completely: when it returns null, nothing
    // else is tried.
    if (loader) {
        bitmap = loader(*bytes, id);
    } else {
        std::string reason;
        bitmap = BitmapData::fromBytes(bytes->data(), bytes->size(), true, &reason);
        if (!bitmap) PX_TRACE("Could not decode image \"" + id + "\": " + reason);
    }
    // Failures are not cached, so the next call tries again.
    if (bitmap && useCache) bitmaps_[id] = bitmap;
    return bitmap;
}

rt::Ref<Sound> AssetLibrary::getSound(const std::string& id, bool useCache) {
    if (useCache) {
        auto cached = sounds_.find(id);
        if (cached != sounds_.end()) return cached->second;
    }
    if (!exists(id, "SOUND")) return nullptr;
    // Cannot be null here, because exists() has just found the same id.
    const AssetEntry* e = find(id);
    std::string reason;
    rt::Ref<Sound> sound;
    if (e->resource.empty()) {
        // From the file itself, so a long sound streams from it.
        sound = Sound::fromFile(root_ + e->path, &reason);
    } else {
        const EmbeddedResource* r = findResource(e->resource);
        if (!r) return nullptr;
        sound = Sound::fromOgg(r->data(), r->size(), &reason, id);
    }
    if (!sound) PX_TRACE("Could not decode sound \"" + id + "\": " + reason);
    if (sound && useCache) sounds_[id] = sound;
    return sound;
}

std::vector<std::string> AssetLibrary::list(const std::string& type) const {
    std::vector<std::string> ids;
    // Walks the manifest instead of the index, so the ids come out in manifest order.
    for (const AssetEntry& e : manifest_.assets)
        if (assetTypeMatches(e.type, type)) ids.push_back(e.id);
    return ids;
}

namespace assets {

namespace {

// State shared by the free functions below. The dispatching field counts the change notifications
// now running, one inside another, and tells removeChangeListener whether it may erase an entry.
struct Registry {
    std::map<std::string, std::shared_ptr<AssetLibrary>> libraries;
    BitmapLoader bitmapLoader;
    std::vector<std::pair<int, ChangeListener>> changeListeners;
    int nextListenerId = 1;
    int dispatching = 0;
};

Registry& registry() {
    // Never destroyed: engine objects held in statics may still remove
    // their listeners while the program exits.
    static Registry* r = new Registry;
    return *r;
}

// Splits "library:rest" when the prefix names a registered library;
// otherwise the whole id belongs to "default".
std::pair<AssetLibrary*, std::string> resolve(const std::string& id) {
    auto& libs = registry().libraries;
    size_t colon = id.find(':');
    // With a library "ui" registered, "ui:icon" becomes "icon" in that library; without one, the
    // default library is asked for the whole "ui:icon". Only the first colon splits, so "ui:a:b"
    // leaves "a:b".
    if (colon != std::string::npos) {
        auto it = libs.find(id.substr(0, colon));
        if (it != libs.end()) return {it->second.get(), id.substr(colon + 1)};
    }
    auto it = libs.find("default");
    // The library pointer is null when there is no default library, and callers must check it. It
    // is borrowed from the registry, so it holds only while the library stays registered.
    return {it == libs.end() ? nullptr : it->second.get(), id};
}

void dispatchChange() {
    // By index, reading the length again: a listener may add or remove
    // listeners (removed ones are blanked, not erased, while this runs).
    Registry& r = registry();
    // Counts nesting, and sweeps out the blanked listeners only when the outermost notification
    // ends. Being a destructor, the sweep also happens when a listener throws.
    struct Depth {
        Registry& r;
        explicit Depth(Registry& reg) : r(reg) { ++r.dispatching; }
        ~Depth() {
            if (--r.dispatching == 0) std::erase_if(r.changeListeners, [](const auto& e) { return !e.second; });
        }
    } depth(r);
    for (size_t i = 0; i < r.changeListeners.size(); ++i) {
        // Called through a copy, because a listener that adds another may move the vector's
        // storage, and one that removes itself blanks its own entry while still running.
        ChangeListener listener = r.changeListeners[i].second;
        if (listener) listener();
    }
}

} // namespace

void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    // A library already under this name is replaced. Listeners run after the change, so they see
    // the new library.
    registry().libraries[name] = std::move(library);
    dispatchChange();
}

void unregisterLibrary(const std::string& name) {
    if (registry().libraries.erase(name)) dispatchChange();
}

std::shared_ptr<AssetLibrary> getLibrary(const std::string& name) {
    auto& libs = registry().libraries;
    auto it = libs.find(name);
    return it == libs.end() ? nullptr : it->second;
}

std::shared_ptr<AssetLibrary> loadLibrary(const std::string& name, const std::string& rootPath) {
    // The root is put directly before "manifest/", so it must end in '/' unless empty: "data/" and
    // "ui" give "data/manifest/ui.json". A failed load throws before anything is registered.
    auto library = AssetLibrary::load(rootPath + "manifest/" + name + ".json", rootPath.empty() ? "./" : rootPath);
    registerLibrary(name, library);
    return library;
}

std::map<std::string, std::string>& libraryPaths() {
    static std::map<std::string, std::string> paths;
    return paths;
}

std::shared_ptr<AssetLibrary> loadLibraryFromPath(const std::string& name) {
    auto it = libraryPaths().find(name);
    if (it == libraryPaths().end()) throw rt::Error("No manifest path for the asset library \"" + name + "\"");
    const std::string& path = it->second;
    // The root is what comes before the last "manifest/" in the path, so "data/manifest/ui.json"
    // gives "data/". Without that folder, the assets are looked up from the working directory.
    const size_t folder = path.rfind("manifest/");
    const std::string root = folder == std::string::npos ? std::string() : path.substr(0, folder);
    auto library = AssetLibrary::load(path, root.empty() ? "./" : root);
    registerLibrary(name, library);
    return library;
}

void clearLibraries() {
    // Nothing to clear means no notification; otherwise listeners hear once for all the libraries
    // together.
    if (registry().libraries.empty()) return;
    registry().libraries.clear();
    dispatchChange();
}

bool exists(const std::string& id, const std::string& type) {
    auto [lib, local] = resolve(id);
    // With no library to ask, the answer is the same as for an unknown id; the lookups below do
    // likewise.
    return lib && lib->exists(local, type);
}

std::string getPath(const std::string& id) {
    auto [lib, local] = resolve(id);
    return lib ? lib->getPath(local) : std::string();
}

std::optional<std::vector<uint8_t>> getBytes(const std::string& id) {
    auto [lib, local] = resolve(id);
    return lib ? lib->getBytes(local) : std::nullopt;
}

std::optional<std::string> getText(const std::string& id) {
    auto [lib, local] = resolve(id);
    return lib ? lib->getText(local) : std::nullopt;
}

rt::Ref<rt::Object> getBitmap(const std::string& id, bool useCache) {
    auto [lib, local] = resolve(id);
    return lib ? lib->getBitmap(local, useCache) : nullptr;
}

bool removeBitmap(const std::string& id) {
    auto [lib, local] = resolve(id);
    return lib && lib->removeBitmap(local);
}

rt::Ref<Sound> getSound(const std::string& id, bool useCache) {
    auto [lib, local] = resolve(id);
    return lib ? lib->getSound(local, useCache) : nullptr;
}

bool removeSound(const std::string& id) {
    auto [lib, local] = resolve(id);
    return lib && lib->removeSound(local);
}

std::vector<std::string> list(const std::string& type) {
    std::vector<std::string> ids;
    // Ids outside the default library get their library's name in front, such as "ui:icon", the
    // form that resolve takes apart again. Libraries come in name order, as the map sorts them.
    for (const auto& [name, lib] : registry().libraries)
        for (std::string& id : lib->list(type)) ids.push_back(name == "default" ? std::move(id) : name + ":" + id);
    return ids;
}

int addChangeListener(ChangeListener listener) {
    Registry& r = registry();
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    const int id = r.nextListenerId++;
    r.changeListeners.emplace_back(id, std::move(listener));
    return id;
}

void removeChangeListener(int id) {
    Registry& r = registry();
    // Erasing during a notification would shift later entries down and make the index loop skip
    // one. A blanked listener that has not had its turn is not called; an unknown id does nothing.
    if (r.dispatching) {
        for (auto& e : r.changeListeners)
            if (e.first == id) e.second = nullptr;
    } else {
        std::erase_if(r.changeListeners, [id](const auto& e) { return e.first == id; });
    }
}

// An empty loader brings back the built-in decoding. Images already cached by the libraries stay
// as they are.
void setBitmapLoader(BitmapLoader loader) { registry().bitmapLoader = std::move(loader); }
const BitmapLoader& bitmapLoader() { return registry().bitmapLoader; }

} // namespace assets

} // namespace platform
