/*
 * Builds the text a field holds after a paste. Both two-argument joins go through pasteable, which
 * checks the bytes and drops line feeds, so refused clipboard text adds nothing to the prefix. The
 * one-argument forms read the platform clipboard first.
 */
#include "source/editors/ClipboardAdd.h"

#include "platform/system/Clipboard.h"
#include "runtime/Trace.h"

#include <cstdint>

namespace clipboardadd {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        // The lead byte gives the length and the first bits: E2 82 AC starts at 2, grows to 0x82
        // and ends at 0x20AC.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // Stops a cut-off sequence before its missing bytes are read.
        if (i + size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto d = static_cast<uint8_t>(s[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by length: C0 80 decodes to 0, below 0x80, and is refused.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(len);
    }
    return true;
}

} // namespace

std::string pasteable(std::string_view clipboard) {
    if (!validUtf8(clipboard)) {
        PX_TRACE("The clipboard does not hold valid UTF-8 text: nothing is pasted");
        return {};
    }
    std::string out;
    out.reserve(clipboard.size());
    for (char c : clipboard)
        if (c != '\n') out += c;
    return out;
}

std::string clipboardAppend(std::string_view prefix, std::string_view clipboard) {
    std::string out(prefix);
    out += pasteable(clipboard);
    return out;
}

std::string clipboardAdd(std::string_view prefix, std::string_view clipboard) {
    // Only one letter goes: "vv" leaves "v".
    if (!prefix.empty() && (prefix.back() == 'v' || prefix.back() == 'V')) prefix.remove_suffix(1);
    return clipboardAppend(prefix, clipboard);
}

std::string clipboardAdd(std::string_view prefix) { return clipboardAdd(prefix, platform::getClipboardText()); }
std::string clipboardAppend(std::string_view prefix) { return clipboardAppend(prefix, platform::getClipboardText()); }

} // namespace clipboardadd
