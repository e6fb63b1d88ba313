/*
 * Builds the enum description once, on first use, and creates from it the values that carry
 * arguments.
 */
#include "pixie/path/PxPathSimplifier.h"

const rt::EnumInfo& PxPathSimplifier::info() {
    static const rt::EnumInfo* enumInfo = [] {
        // Entries must stay in the order of the Index enum, since values are looked up and created
        // by position. Each number is how many arguments that constructor takes.
        auto* i = new rt::EnumInfo("pixie.path.PxPathSimplifier", {{"NONE", 0},
                                                                    {"LINE", 0},
                                                                    {"RAY", 0},
                                                                    {"RAY_STEP", 1},
                                                                    {"RAY_BOX", 2},
                                                                    {"CUSTOM", 1}});
        rt::registerEnum(i);
        return i;
    }();
    return *enumInfo;
}

PxPathSimplifierRef PxPathSimplifier::RAY_STEP(double resolution) {
    rt::Dynamic arg(resolution);
    return info().createByIndex(RAY_STEP_, rt::Args(&arg, 1));
}

PxPathSimplifierRef PxPathSimplifier::RAY_BOX(double width, double height) {
    rt::Dynamic args[] = {rt::Dynamic(width), rt::Dynamic(height)};
    return info().createByIndex(RAY_BOX_, rt::Args(args, 2));
}

PxPathSimplifierRef PxPathSimplifier::CUSTOM(const rt::Dynamic& function) {
    return info().createByIndex(CUSTOM_, rt::Args(&function, 1));
}

namespace {
// Calls info during static initialisation, so the enum is registered even if no code here asks for
// a value.
const bool registered = (PxPathSimplifier::info(), true);
}
