#pragma once
// Text rules shared by the whole program.
//
// Strings are UTF-8. Where characters are counted (typewriter text, glyph
// text, the code-point helpers scripts reach) we count code points, never
// bytes. Trimming removes codes 9-13 and 32 only, and case mapping is ASCII,
// so results never depend on the user's locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// --- code points -------------------------------------------------------------

// Stands in for a byte that does not start a well-formed UTF-8 sequence; such
// a byte counts as one code point of its own.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at byte `pos` and moves `pos` past it.
// `pos` must be below s.size().
char32_t nextCodePoint(std::string_view s, size_t& pos) noexcept;

// Number of code points.
int32_t utf8Length(std::string_view s) noexcept;

// The code point at a code-point index; -1 when the index is out of range.
int32_t codePointAt(std::string_view s, int32_t index) noexcept;

// Byte offset of the code point at `index` (clamped to 0..length); s.size()
// when the index is at or past the end.
size_t utf8Offset(std::string_view s, int32_t index) noexcept;

// At most `count` code points starting at code point `start` (both clamped;
// a negative count means "to the end").
std::string utf8Sub(std::string_view s, int32_t start, int32_t count = -1);

// Appends the UTF-8 form of a code point. Returns false (and appends
// nothing) for values that are not Unicode scalar values: negative, above
// 0x10FFFF, or a surrogate half.
bool appendCodePoint(std::string& out, int64_t cp);
// The UTF-8 form of one code point; "" when it is not a scalar value.
std::string encodeCodePoint(int64_t cp);

// Calls f(char32_t cp, size_t bytePos) for every code point in order.
template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t at = pos;
        char32_t cp = nextCodePoint(s, pos);
        f(cp, at);
    }
}

// The code points of a text, one per element.
std::vector<char32_t> codePoints(std::string_view s);

// --- white space and case ------------------------------------------------------

// Codes 9 to 13 and 32.
constexpr bool isSpace(char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string_view trimView(std::string_view s) noexcept;

std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

// --- searching and splitting ---------------------------------------------------

constexpr bool startsWith(std::string_view s, std::string_view prefix) noexcept { return s.starts_with(prefix); }
constexpr bool endsWith(std::string_view s, std::string_view suffix) noexcept { return s.ends_with(suffix); }
constexpr bool contains(std::string_view s, std::string_view part) noexcept {
    return s.find(part) != std::string_view::npos;
}

// Every occurrence of `from` replaced by `to`, scanning left to right without
// overlaps. An empty `from` puts `to` between every two code points
// ("abc", "", "-" gives "a-b-c").
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// Pieces between the occurrences of `delimiter`; a text without it gives one
// piece, the empty text gives [""]. An empty delimiter splits into code points
// (so the empty text gives no pieces at all).
std::vector<std::string> split(std::string_view s, std::string_view delimiter);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Padding up to a length in bytes by repeating `pad` (nothing when pad is
// empty or the text is long enough).
std::string lpad(std::string_view s, std::string_view pad, size_t length);
std::string rpad(std::string_view s, std::string_view pad, size_t length);

// Upper-case hexadecimal of the 32-bit pattern, zero-padded to at least
// `digits` digits (hex(255, 6) is "0000FF").
std::string hex(uint32_t value, int digits = 0);

// --- sorting -------------------------------------------------------------------

// The order stableSort puts n elements in, as their places, written into
// `order`: before(i, j) tells whether the element at place i goes strictly
// before the one at place j. `scratch` is working room. Both keep their
// storage, so a caller that sorts again and again can keep them too.
template <class Before>
void stableOrder(size_t n, Before&& before, std::vector<uint32_t>& order, std::vector<uint32_t>& scratch) {
    order.resize(n);
    scratch.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);

    // Short runs by insertion sort (bounded on both sides), then bottom-up
    // merges that take from the left run unless the right one is strictly less.
    constexpr size_t kRun = 12;
    for (size_t lo = 0; lo < n; lo += kRun) {
        size_t hi = lo + kRun < n ? lo + kRun : n;
        for (size_t i = lo + 1; i < hi; ++i) {
            uint32_t x = order[i];
            size_t j = i;
            while (j > lo && before(x, order[j - 1])) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = x;
        }
    }
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = lo + width < n ? lo + width : n;
            size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi) scratch[k++] = before(order[b], order[a]) ? order[b++] : order[a++];
            while (a < mid) scratch[k++] = order[a++];
            while (b < hi) scratch[k++] = order[b++];
        }
        order.swap(scratch);
    }
}

// Stable sort with a comparison that returns <0, 0 or >0, as the engine's and
// the scripts' comparison functions do. Equal elements keep their order.
//
// Written out instead of std::stable_sort because comparison functions come
// from scripts and may be inconsistent (random, not antisymmetric); the
// standard algorithm may then read outside the range. Here an inconsistent
// comparison only gives an odd order. Elements are compared in place and
// moved only after all comparisons succeeded, so a comparison that throws
// leaves the vector as it was.
template <class T, class Cmp>
void stableSort(std::vector<T>& v, Cmp&& cmp) {
    const size_t n = v.size();
    if (n < 2) return;
    std::vector<uint32_t> order, scratch;
    stableOrder(n, [&](uint32_t a, uint32_t b) { return cmp(v[a], v[b]) < 0; }, order, scratch);

    std::vector<T> sorted;
    sorted.reserve(n);
    for (uint32_t i : order) sorted.push_back(std::move(v[i]));
    v.swap(sorted);
}

// 1-based line and column (in code points) of a byte offset, for messages
// that point into a file.
struct TextPosition {
    size_t line;
    size_t column;
};
TextPosition positionOf(std::string_view text, size_t offset) noexcept;

} // namespace rt
