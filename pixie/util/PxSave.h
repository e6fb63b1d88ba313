#pragma once
// A save slot: a named, persistent dynamic object. Bind it to a name and an
// optional folder, read and write fields of `data`, and flush to make them
// permanent. Slots bound to the same name and folder share one storage
// object (PxSharedObject) and so one `data` object.
//
// A slot never logs: failures show only in results and in `status`
// (PxSaveStatus: EMPTY, BOUND(name, path), ERROR(message)).
#include "runtime/Dynamic.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <string>

class PxSharedObject;
namespace rt {
class Regex;
}

class PxSave : public rt::Object {
    PX_CLASS(PxSave, rt::Object)
public:
    PxSave();
    ~PxSave() override;

    rt::Ref<rt::Anon> data;
    rt::Ref<rt::EnumValue> status;
    rt::Ref<PxSharedObject> _sharedObject;

    // Cleans name and path (validate) and binds to their storage object. A
    // missing or broken file still binds, with empty data; only an empty
    // name fails (status EMPTY).
    bool bind(const std::string& name, rt::Dynamic path = rt::Dynamic());
    // Writes data. False when not bound; a failed write sets status ERROR
    // and returns false. Data that cannot be encoded throws to the caller
    // and leaves the status as it was.
    bool flush(int minFileSize = 0);
    // flush, then destroy; returns the flush result.
    bool close(int minFileSize = 0);
    // Empties data and deletes the file; the slot stays bound.
    bool erase();
    // Unbinds; the storage object keeps its data and is still flushed at exit.
    void destroy();
    bool isEmpty() const;
    // Copies the source's fields that data lacks (all of them when
    // overwriting), then flushes. A source without fields returns true at once.
    bool mergeData(rt::Dynamic source, bool overwrite = false, int minFileSize = 0);
    // Merges the values of the slot (name, path), then erases that slot's
    // file when eraseSave.
    bool mergeDataFrom(const std::string& name, rt::Dynamic path = rt::Dynamic(), bool overwrite = false,
                       bool eraseSave = true, int minFileSize = 0);
    bool checkStatus() const { return get_isBound(); }

    rt::Ref<rt::Anon> get_data() const { return data; }
    rt::Ref<rt::EnumValue> get_status() const { return status; }
    bool get_isBound() const;
    rt::Dynamic get_name() const;
    rt::Dynamic get_path() const;

    // A run of one or more of the characters " ~%&\;:\"',<>?#"; not global.
    static rt::Ref<rt::Regex> get_invalidChars();
    // The text with its first run of invalid characters replaced by one "-"
    // (later runs stay).
    static std::string validate(const std::string& text);
    static std::string validateAndWarn(const std::string& text, const std::string& fieldLabel) {
        return validate(text);
    }
    static bool hasInvalidChars(const std::string& text);
};
