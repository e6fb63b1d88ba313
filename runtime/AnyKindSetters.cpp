#include "runtime/AnyKindSetters.h"

#include <atomic>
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
std::set<std::pair<const ClassInfo*, std::string>, std::less<>>& early() {
    static std::set<std::pair<const ClassInfo*, std::string>, std::less<>> names;
    return names;
}
std::atomic<bool> anyEarly{false};

} // namespace

void markSetterTakesAnyKind(const ClassInfo& owner, std::string_view property) {
    // The owner's own members as registered so far: from within its
    // registration block that is the block's progress, from outside it
    // the whole class.
    for (const MemberInfo& m : owner.ownMembers()) {
        if (m.name == property) {
            // The flag is part of what registration writes (member tables
            // are only read once built); the member itself is not const.
            const_cast<MemberInfo&>(m).anyKindSetter = true;
            return;
        }
    }
    std::lock_guard lock(guard());
    early().emplace(&owner, std::string(property));
    anyEarly.store(true, std::memory_order_release);
}

bool detail::markedBeforeRegistered(const MemberInfo& member) {
    if (!anyEarly.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(guard());
    return early().contains(std::make_pair(member.owner, member.name));
}

} // namespace rt
