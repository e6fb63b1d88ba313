/*
 * Ties a name and path to a shared object, exposes its data and writes it out. bind comes first:
 * flush, erase and mergeDataFrom give up when checkStatus refuses. The status records whether the
 * save is empty, bound or in error, and most answers are read from it. bind and close both use
 * destroy to return to the empty state.
 */
#include "pixie/util/PxSave.h"

#include "pixie/util/PxSaveStatus.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/Regex.h"

PxSave::PxSave() : status(PxSaveStatus::EMPTY()) {}
PxSave::~PxSave() = default;

bool PxSave::get_isBound() const { return status && status->index == PxSaveStatus::BOUND_; }

// Only a BOUND status holds the name and path as its parameters; an ERROR status holds a message,
// so both answers are null then.
rt::Dynamic PxSave::get_name() const { return get_isBound() ? status->params[0] : rt::Dynamic(); }
rt::Dynamic PxSave::get_path() const { return get_isBound() ? status->params[1] : rt::Dynamic(); }

bool PxSave::bind(const std::string& name, rt::Dynamic path) {
    // The earlier binding goes first, so a failed bind leaves this save empty, not on its old
    // data. destroy itself does not flush.
    destroy();
    std::string cleanName = validate(name);
    std::optional<std::string> cleanPath;
    if (!path.isNull()) cleanPath = validate(path.isString() ? path.asString() : path.toString());
    rt::Ref<PxSharedObject> shared;
    try {
        shared = PxSharedObject::getLocal(cleanName, cleanPath);
    } catch (const rt::Error&) {
        return false;
    }
    _sharedObject = shared;
    status = PxSaveStatus::BOUND(cleanName, cleanPath);
    data = shared->data;
    return true;
}

bool PxSave::flush(int minFileSize) {
    if (!checkStatus()) return false;
    try {
        // Failure is recorded by replacing BOUND with ERROR, which makes the get_isBound() at the
        // end answer false.
        if (_sharedObject->flush(minFileSize) != PxSharedObject::FLUSHED)
            status = PxSaveStatus::ERROR("PxSave is requesting extra storage space.");
    } catch (const PxStorageError&) {
        status = PxSaveStatus::ERROR("There was an problem flushing the save data.");
    }
    return get_isBound();
}

bool PxSave::close(int minFileSize) {
    // The result is taken before destroy, which resets the status. The save is released even when
    // the flush fails.
    bool ok = flush(minFileSize);
    destroy();
    return ok;
}

bool PxSave::erase() {
    if (!checkStatus()) return false;
    _sharedObject->clear();
    // Fetched again so that data follows what the shared object holds after the clear.
    data = _sharedObject->data;
    return true;
}

void PxSave::destroy() {
    _sharedObject = nullptr;
    status = PxSaveStatus::EMPTY();
    data = nullptr;
}

bool PxSave::isEmpty() const { return !data || data->size() == 0; }

bool PxSave::mergeData(rt::Dynamic source, bool overwrite, int minFileSize) {
    rt::Anon* from = source.asAnon();
    // Nothing to merge counts as success, and no flush takes place.
    if (!from || from->size() == 0) return true;
    if (data) {
        // A copy of the list: the source may be data itself.
        auto fields = from->fields();
        // Without overwrite, existing fields win: merging {a: 2, b: 3} into {a: 1} gives {a: 1, b:
        // 3}.
        for (auto& [name, value] : fields)
            if (overwrite || !data->has(name)) data->set(name, value);
    }
    return flush(minFileSize);
}

bool PxSave::mergeDataFrom(const std::string& name, rt::Dynamic path, bool overwrite, bool eraseSave,
                           int minFileSize) {
    if (!checkStatus()) return false;
    auto other = rt::make<PxSave>();
    if (!other->bind(name, path)) return false;
    bool ok = mergeData(rt::Dynamic(other->data), overwrite, minFileSize);
    // Erasing must follow the merge, which reads other's data, and precede destroy, which lets go
    // of the shared object.
    if (eraseSave) other->erase();
    other->destroy();
    return ok;
}

rt::Ref<rt::Regex> PxSave::get_invalidChars() {
    // The + takes a run as one match, so "a: b" becomes "a-b".
    static rt::Ref<rt::Regex> pattern = rt::make<rt::Regex>("[ ~%&\\\\;:\"',<>?#]+");
    return pattern;
}

std::string PxSave::validate(const std::string& text) { return get_invalidChars()->replace(text, "-"); }

bool PxSave::hasInvalidChars(const std::string& text) { return get_invalidChars()->match(text); }

PX_REGISTER(PxSave, "pixie.util.PxSave") {
    r.property("data", &PxSave::get_data);
    r.property("status", &PxSave::get_status);
    r.field("_sharedObject", &PxSave::_sharedObject);
    r.property("name", &PxSave::get_name);
    r.property("path", &PxSave::get_path);
    r.property("isBound", &PxSave::get_isBound);
    r.staticProperty("invalidChars", &PxSave::get_invalidChars);
    r.method("bind", &PxSave::bind, {rt::Dynamic()});
    r.method("flush", &PxSave::flush, {rt::Dynamic(0)});
    r.method("close", &PxSave::close, {rt::Dynamic(0)});
    r.method("erase", &PxSave::erase);
    r.method("destroy", &PxSave::destroy);
    r.method("isEmpty", &PxSave::isEmpty);
    r.method("mergeData", &PxSave::mergeData, {rt::Dynamic(false), rt::Dynamic(0)});
    // By name, eraseSave defaults to true: the source save is erased unless the script passes
    // false.
    r.method("mergeDataFrom", &PxSave::mergeDataFrom,
             {rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(true), rt::Dynamic(0)});
    r.staticMethod("validate", &PxSave::validate);
    r.staticMethod("validateAndWarn", &PxSave::validateAndWarn);
    r.staticMethod("hasInvalidChars", &PxSave::hasInvalidChars);
}
