#include "runtime/AnyKindSetters.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace rt {

namespace {

// Registration blocks run on first use, which may be on any thread.
std::mutex& guard() {
    static std::mutex m;
    return m;
}
std::set<std::pair<const ClassInfo*, std::string>, std::less<>>& marked() {
    static std::set<std::pair<const ClassInfo*, std::string>, std::less<>> names;
    return names;
}

} // namespace

void markSetterTakesAnyKind(const ClassInfo& owner, std::string_view property) {
    std::lock_guard lock(guard());
    marked().emplace(&owner, std::string(property));
}

bool setterTakesAnyKind(const MemberInfo& member) {
    if (!member.setter) return false;
    std::lock_guard lock(guard());
    return marked().contains(std::make_pair(member.owner, member.name));
}

} // namespace rt
