/*
 * Holds the build's commit id and formats the version as text, adding the id only when there is
 * one.
 */
#include "pixie/system/PxVersion.h"

#ifndef TAMBLO_GIT_SHA
#define TAMBLO_GIT_SHA ""
#endif

std::string PxVersion::sha = TAMBLO_GIT_SHA;

std::string PxVersion::toString() const {
    std::string text = "Vantorhelm " + std::to_string(major) + "." + std::to_string(minor) + "." +
                       std::to_string(patch);
    // At most seven characters are taken, and a shorter id is used whole: "0123456789" adds
    // "@0123456".
    if (!sha.empty()) text += "@" + sha.substr(0, 7);
    return text;
}

PX_REGISTER(PxVersion, "pixie.system.PxVersion") {
    r.field("major", &PxVersion::major);
    r.field("minor", &PxVersion::minor);
    r.field("patch", &PxVersion::patch);
    r.staticField("sha", &PxVersion::sha);
    r.method("toString", &PxVersion::toString);
    r.constructor<int32_t, int32_t, int32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
