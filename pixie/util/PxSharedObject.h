#pragma once
// The storage object behind save slots: one per folder and name, cached for
// the whole run. It reads and decodes its file once, when first opened;
// writes the whole data object in the tagged text format (runtime/
// Serializer.h) at each flush; deletes the file on clear; and every cached
// object is flushed once more when the application exits, whatever became
// of the slots that used it.
//
// Files live directly in the per-user data folder R: R/<folder>/<name>.sol,
// with "#" in front of each folder part of a name with slashes
// ("a/b" -> R/<folder>/#a/b.sol).
#include "runtime/Dynamic.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

// A failure of the storage itself (as opposed to data that cannot be
// written); a slot turns it into its ERROR status.
class PxStorageError : public rt::Error {
public:
    using rt::Error::Error;
};

class PxSharedObject : public rt::Object {
    PX_CLASS(PxSharedObject, rt::Object)
public:
    // flush results
    static constexpr int FLUSHED = 0;
    static constexpr int PENDING = 1;

    // A new empty object at creation and after clear.
    rt::Ref<rt::Anon> data;
    // The folder (never empty once opened) and the name as given.
    std::string localPath;
    std::string name;

    // Folder as given ("" when none) + "/" + name -> storage object. Made on
    // first use; objects stay cached after their slots close.
    static rt::Ref<rt::Map> all;

    // Empties data and deletes the file, ignoring failures.
    virtual void clear();
    // Writes data when it has fields. The text goes to a temporary file that
    // replaces the old one in one step, so a crash or a full disk leaves the
    // previous save whole. A file that could not be read when opened is
    // first copied to <file>.bak: it may hold data this reader refuses. Returns FLUSHED, or PENDING when the folder or
    // file could not be written. Data that cannot be encoded throws
    // ("Cannot serialize ...") before any file is touched.
    virtual int flush(int minDiskSpace = 0);

    // Makes the cache and, once an application exists, hooks onExit to its
    // exit event.
    static void init();
    // Flushes every cached object; one that fails is traced and the others
    // still run.
    static void onExit(int exitCode = 0);
    // The metadata's "company" cleaned by PxSave::validate, else "Vantorhelm".
    static std::string getDefaultLocalPath();
    // The cached object, or a new one read from its file (a missing,
    // unreadable or undecodable file gives empty data). Throws rt::Error for
    // an empty name and for a ".." component in the folder or name.
    static rt::Ref<PxSharedObject> getLocal(const std::string& name,
                                            const std::optional<std::string>& localPath = std::nullopt);
    // The file's text at the current path, else at the legacy path, else null.
    static rt::Dynamic getData(const std::string& name, const std::string& localPath);
    static std::string getPath(const std::string& localPath, const std::string& name);
    static std::string getLegacyPath(const std::string& localPath, const std::string& name);
    static bool exists(const std::string& localPath, const std::string& name);
    static bool newExists(const std::string& name, const std::optional<std::string>& localPath = std::nullopt);
    static bool legacyExists(const std::string& name, const std::optional<std::string>& localPath = std::nullopt);

    // Forgets every cached object and the exit hook (tests start afresh).
    static void resetCache();

private:
    static bool exitHooked_;
    // The text of this object's file when it did not read as a save; kept
    // aside before the first write replaces it.
    std::optional<std::string> unreadText_;
};
