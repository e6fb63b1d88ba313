#pragma once
// Minimal form of a save slot: binding by a cleaned name, an in-memory data
// object, and the queries PxG's start-up uses. Nothing is written to disk
// yet; the save-slot issue replaces this file in place with the storage
// objects and the file format.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

class PxSave : public rt::Object {
    PX_CLASS(PxSave, rt::Object)
public:
    rt::Ref<rt::Anon> data;

    bool bind(const std::string& name, rt::Dynamic path = rt::Dynamic());
    bool flush(int minFileSize = 0) { return get_isBound(); }
    bool close(int minFileSize = 0);
    void destroy();
    bool isEmpty() const;
    // Copies the other slot's fields that this one lacks (all of them when
    // overwriting). The minimal form keeps no other slots, so there is
    // nothing to merge.
    bool mergeDataFrom(const std::string& name, rt::Dynamic path = rt::Dynamic(), bool overwrite = false,
                       bool eraseSave = true, int minFileSize = 0);

    bool get_isBound() const { return bound_; }
    rt::Dynamic get_name() const;
    rt::Dynamic get_path() const;

    // The text with its first run of the characters " ~%&\;:\"',<>?#"
    // replaced by one "-".
    static std::string validate(const std::string& text);
    static bool hasInvalidChars(const std::string& text);

private:
    bool bound_ = false;
    std::string name_;
    std::optional<std::string> path_;
};
