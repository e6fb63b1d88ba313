/*
 * Registers the frame collection kinds with the runtime's enum system, once, and makes and
 * compares their values; the constant at the end forces this at start-up, without waiting for a
 * first use.
 */
#include "pixie/graphics/frames/PxFrameCollectionType.h"

const rt::EnumInfo& PxFrameCollectionType::info() {
    static const rt::EnumInfo* enumInfo = [] {
        // Listed in the order of the header's Index, whose numbers pick the entries.
        auto* i = new rt::EnumInfo("pixie.graphics.frames.PxFrameCollectionType",
                                   {{"IMAGE", 0}, {"TILES", 0}, {"ATLAS", 0}, {"FONT", 0}, {"USER", 1}, {"FILTER", 0}});
        rt::registerEnum(i);
        return i;
    }();
    return *enumInfo;
}

PxFrameCollectionTypeRef PxFrameCollectionType::USER(const std::string& name) {
    rt::Dynamic arg(name);
    return info().createByIndex(USER_, rt::Args(&arg, 1));
}

bool PxFrameCollectionType::equals(const rt::EnumValue* a, const rt::EnumValue* b) noexcept {
    if (!a || !b) return a == b;
    return a->equals(*b);
}

namespace {
const bool registered = (PxFrameCollectionType::info(), true);
}
