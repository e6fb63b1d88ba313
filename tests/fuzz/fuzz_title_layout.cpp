// The title's layout file can be replaced by a mod: whatever its text, the
// reader gives an object whose numbers are numbers and whose background
// key, when there is one, stays inside the game folders; never a crash or
// an exception.
#include "runtime/Trace.h"
#include "source/TitleState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A key that cannot leave the game folders: relative, no back slash or NUL,
// and no part that is exactly ".." (a folder named "..." or "a..b" is a
// name like any other).
bool staysInside(std::string_view key) {
    if (key.front() == '/' || key.find('\\') != std::string_view::npos || key.find('\0') != std::string_view::npos)
        return false;
    for (size_t start = 0; start <= key.size();) {
        size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rt::setTraceSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const rt::Dynamic layout =
        TitleState::parseTitleJSON(std::string(reinterpret_cast<const char*>(data), size));
    if (!layout.isAnon()) std::abort();
    for (const char* key : {"titlex", "titley", "startx", "starty", "gfx", "gfy"}) {
        const rt::Dynamic stored = layout.asAnon()->get(key);
        const double number = TitleState::layoutNumber(layout, key);
        if (stored.isNumber() ? number != stored.asFloat() : number != 0) std::abort();
    }
    const std::string background = TitleState::backgroundKey(layout);
    if (!background.empty() && (background == "none" || !staysInside(background))) std::abort();
    return 0;
}
