#pragma once
// Length, indexing and slicing of text by code points. Text is UTF-8; a
// character outside the basic plane counts as one, as does a byte that does
// not start a well-formed sequence.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PxUnicodeUtil : public rt::Object {
    PX_CLASS(PxUnicodeUtil, rt::Object)
public:
    static int32_t uLength(std::string_view text) noexcept;
    // The code point at a code-point index; none outside 0 .. uLength - 1.
    static std::optional<int32_t> uCharCodeAt(std::string_view text, int32_t index) noexcept;
    // At most `length` code points from `start`. A negative start counts
    // from the end (clamped to 0); no length means to the end; a negative
    // length means uLength + length, still counted from start.
    static std::string uSub(std::string_view text, int32_t start, std::optional<int32_t> length = std::nullopt);
    static bool uEquals(std::string_view first, std::string_view second) noexcept { return first == second; }
};

// A text being built one code point at a time. By name its functions take
// the text as their first argument.
class UnicodeBuffer : public rt::Object {
    PX_CLASS(UnicodeBuffer, rt::Object)
public:
    static std::string _new(const rt::Dynamic& text);
    // buffer + the character of the code point; a value that is not a
    // character adds nothing.
    static std::string addChar(const rt::Dynamic& buffer, int32_t code);
    static std::string bufferToString(const rt::Dynamic& buffer);
};
