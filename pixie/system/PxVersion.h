#pragma once
// The engine's version, shown as PxG.VERSION (the preloader prints it).
// `sha` is empty: a commit id is only added when something sets it, so the
// text does not change from one checkout or build to the next.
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
