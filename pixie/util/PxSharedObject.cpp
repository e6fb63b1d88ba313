/*
 * Finds, reads, caches and writes the files behind save slots. getLocal ties the parts together:
 * it looks in the shared map first, and on a miss loads text through getData, decodes it and
 * caches the object. That object's flush and clear later rebuild the path from its stored folder
 * and name. The path builders do not check for ".." themselves; getData, getLocal and the
 * existence checks refuse it before calling them. init runs on each getLocal call, so an exit hook
 * that had no application to attach to is tried again later.
 */
#include "pixie/util/PxSharedObject.h"

#include "pixie/util/PxSave.h"
#include "platform/app/Application.h"
#include "platform/assets/Files.h"
#include "platform/assets/Storage.h"
#include "runtime/Serializer.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <vector>

rt::Ref<rt::Map> PxSharedObject::all;
bool PxSharedObject::exitHooked_ = false;

namespace {

std::string metadata(const char* key) {
    if (auto* app = platform::Application::current()) {
        auto it = app->meta.find(key);
        if (it != app->meta.end()) return it->second;
    }
    return {};
}

// The application's own storage folder R/company/file/; the save paths
// climb back out of it to R.
std::string storageFolder() {
    if (auto* app = platform::Application::current()) return app->storageFolder();
    return platform::applicationStorageFolder("", "");
}

// A ".." part would climb out of the saves; so would a NUL, which ends the
// name early on its way to the system (after this check saw all of it).
bool hasParentComponent(const std::string& text) {
    if (text.find('\0') != std::string::npos) return true;
    // Backslashes count as separators too, so "a\..\b" is caught, while a name such as "a..b"
    // passes because no whole part equals "..".
    for (const std::string& part : rt::split(rt::replaceAll(text, "\\", "/"), "/"))
        if (part == "..") return true;
    return false;
}

// Resolves "." and ".." and empty components without touching the disk.
std::string normalise(std::string text) {
    text = rt::replaceAll(text, "\\", "/");
    if (text == "/") return text;
    const bool absolute = !text.empty() && text[0] == '/';
    std::vector<std::string> kept;
    for (std::string& part : rt::split(text, "/")) {
        if (part == "..") {
            // With nothing left to climb out of, a leading ".." is kept, so "../../a" stays as it
            // is.
            if (!kept.empty() && kept.back() != "..") kept.pop_back();
            else kept.push_back(part);
        } else if (part.empty()) {
            // An empty part is kept because it uses up one "..". In
            // "R/company/file//../../../saves" the three climbs remove the empty part, file and
            // company, leaving "R/saves"; dropping it earlier would lose R as well.
            if (!kept.empty() || absolute) kept.push_back(part);
        } else if (part != ".") {
            kept.push_back(std::move(part));
        }
    }
    const std::string joined = rt::join(kept, "/");
    // Runs of "/" become one, except after ":" (a drive or scheme).
    std::string out;
    for (size_t i = 0; i < joined.size();) {
        if (joined[i] != '/') {
            out += joined[i++];
            continue;
        }
        size_t end = joined.find_first_not_of('/', i);
        if (end == std::string::npos) end = joined.size();
        if (!out.empty() && out.back() == ':') out.append(joined, i, end - i);
        else out += '/';
        i = end;
    }
    // The lone root "/" survives; otherwise the trailing slash goes, since getPath adds its own
    // before the file name.
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Folder parts of a name get "#" so they never clash with a save's file.
std::string fileName(std::string name) {
    // One pass only halves a run of slashes, hence the second: "a////b" becomes "a//b" and then
    // "a/b".
    name = rt::replaceAll(rt::replaceAll(name, "//", "/"), "//", "/");
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (!name.empty() && name.back() == '/') name.pop_back();
    std::vector<std::string> parts = rt::split(name, "/");
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += i + 1 < parts.size() ? "#" + parts[i] + "/" : parts[i];
    return out;
}

} // namespace

// The hook flag is set only after a listener was really added, so calling this before the
// application exists does no harm and a later call completes the job.
void PxSharedObject::init() {
    if (!all) all = rt::make<rt::Map>(rt::Map::KeyKind::String);
    if (exitHooked_) return;
    if (auto* app = platform::Application::current()) {
        app->addExitListener([](int exitCode) { onExit(exitCode); });
        exitHooked_ = true;
    }
}

void PxSharedObject::onExit(int) {
    if (!all) return;
    // The objects are gathered with their own handles first, so no flush runs while the map is
    // being walked.
    std::vector<rt::Ref<PxSharedObject>> objects;
    all->forEach([&](const rt::Dynamic&, const rt::Dynamic& value) {
        if (auto* o = value.as<PxSharedObject>()) objects.emplace_back(o);
        return true;
    });
    for (const auto& o : objects) {
        // flush reports a disk failure as PENDING but lets an encoding error throw, so both are
        // handled. The try sits inside the loop to keep one bad object from stopping the rest.
        try {
            if (o->flush() != FLUSHED) PX_TRACE("Could not write the save file " + getPath(o->localPath, o->name));
        } catch (const std::exception& e) {
            PX_TRACE("Could not save " + o->localPath + "/" + o->name + ": " + e.what());
        }
    }
}

// Nothing is flushed here. A slot that still holds an old object keeps it, while the next getLocal
// for the same key reads the file again into a new one.
void PxSharedObject::resetCache() {
    all = nullptr;
    exitHooked_ = false;
}

std::string PxSharedObject::getDefaultLocalPath() {
    std::string company = metadata("company");
    // No application, no such key and an empty value all arrive here as an empty string, so all
    // three give the fallback.
    return company.empty() ? "Vantorhelm" : PxSave::validate(company);
}

// Only the folder part is normalised; the name goes through fileName. With storage folder
// "R/company/file/", folder "saves" and name "slot1" the result is "R/saves/slot1.sol".
std::string PxSharedObject::getPath(const std::string& localPath, const std::string& name) {
    std::string folder = localPath.empty() ? getDefaultLocalPath() : localPath;
    return normalise(storageFolder() + "/../../../" + folder) + "/" + fileName(name) + ".sol";
}

// Lies inside the application's own storage folder instead of beside it, and an empty folder is
// not replaced by the default one.
std::string PxSharedObject::getLegacyPath(const std::string& localPath, const std::string& name) {
    return storageFolder() + "/" + localPath + "/" + fileName(name) + ".sol";
}

rt::Dynamic PxSharedObject::getData(const std::string& name, const std::string& localPath) {
    // Scripts reach this directly; no ".." may lead it outside the saves.
    if (hasParentComponent(localPath) || hasParentComponent(name)) return {};
    for (const std::string& path : {getPath(localPath, name), getLegacyPath(localPath, name)}) {
        if (!platform::files::exists(path)) continue;
        // The first file that exists decides: if it cannot be read the answer is null, and the
        // legacy file is not tried in its place.
        std::optional<std::string> text = platform::files::readText(path);
        return text ? rt::Dynamic(std::move(*text)) : rt::Dynamic();
    }
    return {};
}

// The folder comes first here but the name comes first in the two helpers. Both are strings, so
// swapping them would still compile.
bool PxSharedObject::exists(const std::string& localPath, const std::string& name) {
    return newExists(name, localPath) || legacyExists(name, localPath);
}

// A refused path counts as absent here, where getLocal throws for it.
bool PxSharedObject::newExists(const std::string& name, const std::optional<std::string>& localPath) {
    std::string folder = localPath.value_or("");
    if (hasParentComponent(folder) || hasParentComponent(name)) return false;
    return platform::files::exists(getPath(folder, name));
}

bool PxSharedObject::legacyExists(const std::string& name, const std::optional<std::string>& localPath) {
    std::string folder = localPath.value_or("");
    if (hasParentComponent(folder) || hasParentComponent(name)) return false;
    return platform::files::exists(getLegacyPath(folder, name));
}

rt::Ref<PxSharedObject> PxSharedObject::getLocal(const std::string& name, const std::optional<std::string>& localPath) {
    if (name.empty()) throw rt::Error("Error: Invalid name:\"" + name + "\".");
    std::string folder = localPath.value_or("");
    std::string key = folder + "/" + name;
    init();
    // A hit returns before the ".." check, which is enough because getLocal stores a key only
    // after its path has passed that check.
    if (auto* cached = all->get(rt::Dynamic(key)).as<PxSharedObject>()) return rt::Ref<PxSharedObject>(cached);
    if (hasParentComponent(folder) || hasParentComponent(name)) throw rt::Error("../ not allowed in localPath");

    rt::Dynamic text = getData(name, folder);
    auto object = rt::make<PxSharedObject>();
    object->data = rt::make<rt::Anon>();
    // Storing the default folder fixes it at opening, so later writes do not look up the company
    // again.
    object->localPath = folder.empty() ? getDefaultLocalPath() : folder;
    object->name = name;
    if (!text.asString().empty()) {
        // A file that does not decode to an object starts the slot empty;
        // the next flush replaces it.
        bool read = false;
        try {
            rt::Dynamic value = rt::unserialize(text.asString());
            // Text that decodes to something other than an object leaves read false, just as a
            // decoding error does, so both reach the backup step below.
            if (value.isAnon()) {
                object->data = rt::Ref<rt::Anon>(value.asAnon());
                read = true;
            }
        } catch (const std::exception&) {
        }
        // Only the current file is ever replaced; a legacy one stays as it is.
        if (!read && platform::files::exists(getPath(folder, name))) object->unreadText_ = text.asString();
    }
    // Cached even when no file was found or decoded, so later calls share this object and do not
    // read the disk again.
    all->set(rt::Dynamic(key), rt::Dynamic(object));
    return object;
}

void PxSharedObject::clear() {
    // A new object replaces the old one, so a handle taken on the previous data still shows the
    // old fields.
    data = rt::make<rt::Anon>();
    // Forgetting the kept text means that an unread file is deleted without a backup and that a
    // later flush writes none.
    unreadText_.reset();
    std::string path = getPath(localPath, name);
    if (platform::files::exists(path)) platform::files::remove(path);
}

int PxSharedObject::flush(int) {
    // Empty data counts as success but writes nothing, so an existing file keeps its contents;
    // removing it is left to clear.
    if (!data || data->size() == 0) return FLUSHED;
    std::string text = rt::serialize(rt::Dynamic(data));
    std::string path = getPath(localPath, name);
    // The folder is cut from the finished path because a name with slashes adds "#" folders below
    // the save folder.
    size_t slash = path.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!folder.empty() && !platform::files::isDirectory(folder) && !platform::files::createDirectories(folder))
        return PENDING;
    if (unreadText_) {
        // The backup must succeed before the original is replaced. If it fails, the text is kept
        // and the next flush tries again; once written, it is dropped so the backup is made only
        // once.
        if (!platform::files::writeAtomic(path + ".bak", *unreadText_)) return PENDING;
        unreadText_.reset();
    }
    return platform::files::writeAtomic(path, text) ? FLUSHED : PENDING;
}

// The values in braces repeat the C++ default arguments, with null for an omitted folder, and must
// be changed together with them.
PX_REGISTER(PxSharedObject, "pixie.util._PxSave.PxSharedObject") {
    r.field("data", &PxSharedObject::data);
    r.field("__localPath", &PxSharedObject::localPath);
    r.field("__name", &PxSharedObject::name);
    r.staticField("all", &PxSharedObject::all);
    r.method("clear", &PxSharedObject::clear);
    r.method("flush", &PxSharedObject::flush, {rt::Dynamic(0)});
    r.staticMethod("init", &PxSharedObject::init);
    r.staticMethod("onExit", &PxSharedObject::onExit, {rt::Dynamic(0)});
    r.staticMethod("getDefaultLocalPath", &PxSharedObject::getDefaultLocalPath);
    r.staticMethod("getLocal", &PxSharedObject::getLocal, {rt::Dynamic()});
    r.staticMethod("getData", &PxSharedObject::getData);
    r.staticMethod("getPath", &PxSharedObject::getPath);
    r.staticMethod("getLegacyPath", &PxSharedObject::getLegacyPath);
    r.staticMethod("exists", &PxSharedObject::exists);
    r.staticMethod("newExists", &PxSharedObject::newExists, {rt::Dynamic()});
    r.staticMethod("legacyExists", &PxSharedObject::legacyExists, {rt::Dynamic()});
}
