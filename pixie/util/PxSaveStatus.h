#pragma once
// The state of a save slot: EMPTY (not bound), BOUND(name, path) with the
// cleaned name and folder (path null when none was given), or
// ERROR(message) after a failed flush. Registered enum values
// ("pixie.util.PxSaveStatus"), compared by constructor and payload.
#include "runtime/Enum.h"

#include <optional>
#include <string>

using PxSaveStatusRef = rt::Ref<rt::EnumValue>;

class PxSaveStatus {
public:
    enum Index { EMPTY_ = 0, BOUND_ = 1, ERROR_ = 2 };

    static const rt::EnumInfo& info();

    static rt::EnumValue* EMPTY() { return info().value(EMPTY_); }
    static PxSaveStatusRef BOUND(const std::string& name, const std::optional<std::string>& path);
    static PxSaveStatusRef ERROR(const std::string& message);
};
