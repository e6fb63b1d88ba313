#pragma once
// Properties whose setter takes a value of any kind and decides itself what
// it means (a text naming an enumeration value, say). Writers that judge a
// value by the kind the member holds now, as the script bridge does, leave
// the judging to such a setter. A class marks them in its registration
// block, which runs before anyone can look the member up.
#include "runtime/Reflect.h"

#include <string_view>

namespace rt {

void markSetterTakesAnyKind(const ClassInfo& owner, std::string_view property);

namespace detail {
bool markedBeforeRegistered(const MemberInfo& member);
}

// A flag on the member, set by the mark; a mark made before its member was
// registered is found by name.
inline bool setterTakesAnyKind(const MemberInfo& member) {
    if (!member.setter) return false;
    return member.anyKindSetter || detail::markedBeforeRegistered(member);
}

} // namespace rt
