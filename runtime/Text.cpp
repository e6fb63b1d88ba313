/*
 * Decodes, measures, cuts and rewrites UTF-8 text held as plain bytes. The decoder at the top is
 * the base: counting, indexing, substrings and splitting into characters all step through it, so
 * they agree on where a code point ends, even in malformed input. Indexes in the substring and
 * lookup functions count code points and are found by walking from the start, so each costs time
 * in proportion to the distance. Searching, padding and case changes work on bytes instead. No
 * state is kept between calls.
 */
#include "runtime/Text.h"

namespace rt {

// --- code points -------------------------------------------------------------

char32_t nextCodePoint(std::string_view s, size_t& pos) noexcept {
    // The caller must pass pos below s.size(), as the first byte is read unchecked. Every path
    // moves pos forward, which is what ends the callers' loops.
    const size_t n = s.size();
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // Lead byte: sequence length and the allowed range of the second byte
    // (which rules out overlong forms, surrogates and values past 0x10FFFF).
    size_t len;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        // E0 9F BF would decode to 0x7FF, which fits in two bytes, so the second byte must start
        // at A0.
        if (b0 == 0xE0) lo = 0xA0;
        // ED A0 80 would be 0xD800, the first surrogate.
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        // F4 90 80 80 would be 0x110000, one past the last code point.
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return kReplacementChar;
    }
    // A sequence cut off by the end of the text gives one replacement per byte left: E2 82 alone
    // yields two.
    if (pos + len > n) {
        ++pos;
        return kReplacementChar;
    }
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(pos + k);
        unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still read.
        if (b < min || b > max) {
            ++pos;
            return kReplacementChar;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

int32_t utf8Length(std::string_view s) noexcept {
    int32_t count = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
        else nextCodePoint(s, pos);
        ++count;
    }
    return count;
}

// Returns -1 for an index outside the text; a malformed byte inside it gives the replacement
// character instead.
int32_t codePointAt(std::string_view s, int32_t index) noexcept {
    if (index < 0) return -1;
    size_t pos = 0;
    for (int32_t i = 0; pos < s.size(); ++i) {
        char32_t cp = nextCodePoint(s, pos);
        if (i == index) return static_cast<int32_t>(cp);
    }
    return -1;
}

// An index past the end gives s.size(), and a negative one gives 0, so the result can always be
// passed to substr.
size_t utf8Offset(std::string_view s, int32_t index) noexcept {
    size_t pos = 0;
    for (int32_t i = 0; i < index && pos < s.size(); ++i) nextCodePoint(s, pos);
    return pos;
}

// A negative count means up to the end. The count is walked from the start offset, not from the
// beginning: for "aéb" with start 1 and count 1, from is 1 and to is 3.
std::string utf8Sub(std::string_view s, int32_t start, int32_t count) {
    if (start < 0) start = 0;
    size_t from = utf8Offset(s, start);
    if (count < 0) return std::string(s.substr(from));
    size_t to = from + utf8Offset(s.substr(from), count);
    return std::string(s.substr(from, to - from));
}

// Surrogates and values out of range return false and leave out untouched. 0xE9 becomes C3 A9.
bool appendCodePoint(std::string& out, int64_t cp) {
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    auto c = static_cast<uint32_t>(cp);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

// An invalid code point gives an empty string.
std::string encodeCodePoint(int64_t cp) {
    std::string out;
    appendCodePoint(out, cp);
    return out;
}

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    // Bytes are an upper bound on code points, so the vector never regrows.
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) out.push_back(nextCodePoint(s, pos));
    return out;
}

// --- white space and case ------------------------------------------------------

std::string_view trimView(std::string_view s) noexcept {
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a])) ++a;
    while (b > a && isSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

std::string ltrim(std::string_view s) {
    size_t a = 0;
    while (a < s.size() && isSpace(s[a])) ++a;
    return std::string(s.substr(a));
}

std::string rtrim(std::string_view s) {
    size_t b = s.size();
    while (b > 0 && isSpace(s[b - 1])) --b;
    return std::string(s.substr(0, b));
}

// Changes ASCII letters only; bytes of multi-byte characters are all above 0x7F and pass through.
std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string toLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// --- searching and splitting ---------------------------------------------------

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return join(split(s, from), to); // between code points
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    // The search resumes after the hit in the source, so inserted text is never matched again.
    for (size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

// An empty text gives no parts with an empty delimiter, but one empty part with any other.
std::vector<std::string> split(std::string_view s, std::string_view delimiter) {
    std::vector<std::string> out;
    if (delimiter.empty()) {
        size_t pos = 0;
        while (pos < s.size()) {
            size_t at = pos;
            nextCodePoint(s, pos);
            // Copies the original bytes, so malformed ones survive a split and join unchanged.
            out.emplace_back(s.substr(at, pos - at));
        }
        return out;
    }
    size_t pos = 0;
    for (size_t hit; (hit = s.find(delimiter, pos)) != std::string_view::npos; pos = hit + delimiter.size())
        out.emplace_back(s.substr(pos, hit - pos));
    // Added even when empty: "a,b," split at "," gives "a", "b" and "".
    out.emplace_back(s.substr(pos));
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Length counts bytes, and pad is added whole, so the result can overshoot: "7" padded with "ab"
// to 4 gives "abab7".
std::string lpad(std::string_view s, std::string_view pad, size_t length) {
    if (pad.empty() || s.size() >= length) return std::string(s);
    std::string prefix;
    while (prefix.size() + s.size() < length) prefix += pad;
    return prefix + std::string(s);
}

std::string rpad(std::string_view s, std::string_view pad, size_t length) {
    std::string out(s);
    // An empty pad would never lengthen out, and the loop below would not end.
    if (pad.empty()) return out;
    while (out.size() < length) out += pad;
    return out;
}

std::string hex(uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Runs at least once, so zero gives "0". The digits argument is a minimum: 0x1F with 4 gives
    // "001F", and longer values are not cut.
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value);
    while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
    return out;
}

TextPosition positionOf(std::string_view text, size_t offset) noexcept {
    if (offset > text.size()) offset = text.size();
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, static_cast<size_t>(utf8Length(text.substr(lineStart, offset - lineStart))) + 1};
}

} // namespace rt
