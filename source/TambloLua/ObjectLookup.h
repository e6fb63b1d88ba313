#pragma once
// Names and dotted paths from scripts, read and written by reflection.
// Internal to the script host; the lookup rules themselves are host methods
// (TambloLua::getObjectDirectly and the path walks).
#include "source/TambloLua.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamblolua {

// Where a path splits: the text before its first ".", and the rest after
// it (no rest for a path of one part). Parts are not trimmed.
struct PathHead {
    std::string_view first;
    std::string_view rest;
    bool more = false;
};
PathHead splitHead(std::string_view path);

// A field or property of holder by its registered name, its get_ accessor
// run; null for a null holder or a name its class does not have.
rt::Dynamic readMember(const rt::Dynamic& holder, std::string_view name);

// Writes through the set_ accessor. A null holder takes nothing. On
// instances and classes the kind the field holds now decides what it
// takes: numbers into numbers (an Int field keeps the whole part), numbers,
// Bools and text into text, null or any object into an object field (one
// of the wrong class stores null); any other value leaves the field as it
// was and is traced. Anonymous objects take anything.
void writeMember(const rt::Dynamic& holder, std::string_view name, const rt::Dynamic& value);

// The walks behind getGroupStuff and setGroupStuff: every part of path read
// in turn from holder; the write reads all but the last and writes that.
rt::Dynamic readPath(rt::Dynamic holder, std::string_view path);
void writePath(rt::Dynamic holder, std::string_view path, const rt::Dynamic& value);

} // namespace tamblolua
