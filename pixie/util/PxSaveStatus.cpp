/*
 * Builds the enum description on first use, registers it once and makes the two states that carry
 * a payload.
 */
#include "pixie/util/PxSaveStatus.h"

const rt::EnumInfo& PxSaveStatus::info() {
    static const rt::EnumInfo* enumInfo = [] {
        // Values are made by position, so this order must match Index; each number is the payload
        // count, 2 for BOUND's name and path.
        auto* i = new rt::EnumInfo("pixie.util.PxSaveStatus", {{"EMPTY", 0}, {"BOUND", 2}, {"ERROR", 1}});
        rt::registerEnum(i);
        return i;
    }();
    return *enumInfo;
}

PxSaveStatusRef PxSaveStatus::BOUND(const std::string& name, const std::optional<std::string>& path) {
    rt::Dynamic args[] = {rt::Dynamic(name), path ? rt::Dynamic(*path) : rt::Dynamic()};
    return info().createByIndex(BOUND_, rt::Args(args, 2));
}

PxSaveStatusRef PxSaveStatus::ERROR(const std::string& message) {
    rt::Dynamic arg(message);
    return info().createByIndex(ERROR_, rt::Args(&arg, 1));
}

namespace {
const bool registered = (PxSaveStatus::info(), true);
}
