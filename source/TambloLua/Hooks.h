#pragma once
// The functions the game calls in scripts, by name, with what it passes and
// what it does with the answer. The reference for mod makers
// (docs/SCRIPTING.md) is generated from this list, and a test holds it to
// the names the game's code calls.
#include <vector>

namespace tamblolua {

struct Hook {
    const char* name;
    // The arguments, in order, as "name: kind" (empty: none).
    const char* arguments;
    // When the game calls it.
    const char* when;
    // What the answer does ("" when it is not read).
    const char* result;
};

const std::vector<Hook>& hooks();

} // namespace tamblolua
