#pragma once
// The engine's version, shown as PxG.VERSION. `sha` is the commit the build
// was made from (taken from git when the build was configured; empty when
// there was no repository).
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxVersion : public rt::Object {
    PX_CLASS(PxVersion, rt::Object)
public:
    explicit PxVersion(int32_t major = 0, int32_t minor = 0, int32_t patch = 0)
        : major(major), minor(minor), patch(patch) {}

    static std::string sha;

    // "Vantorhelm 5.0.0", with "@" and the commit's first seven characters
    // when sha is set.
    std::string toString() const override;

    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};
