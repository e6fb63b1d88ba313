/*
 * Measures, reads and cuts UTF-8 text by character instead of by byte, and offers the same to
 * scripts. The PxUnicodeUtil functions settle indexes and lengths before calling the runtime's
 * UTF-8 helpers. UnicodeBuffer treats a plain string as its buffer and keeps no state. The ByName
 * wrappers turn script values, null included, into the types the C++ functions take, and the two
 * blocks at the end register them.
 */
#include "pixie/util/PxUnicodeUtil.h"

#include "runtime/Text.h"

using rt::Dynamic;

int32_t PxUnicodeUtil::uLength(std::string_view text) noexcept { return rt::utf8Length(text); }

std::optional<int32_t> PxUnicodeUtil::uCharCodeAt(std::string_view text, int32_t index) noexcept {
    if (index < 0) return std::nullopt;
    // A negative result means there is no character at this index, so it becomes an empty
    // optional.
    int32_t cp = rt::codePointAt(text, index);
    if (cp < 0) return std::nullopt;
    return cp;
}

// A negative start counts from the end and stops at 0. A negative length is added to the total to
// give a count, not an end position: for "abcdef", start 1 and length -2 give 6 - 2 = 4
// characters, "bcde".
std::string PxUnicodeUtil::uSub(std::string_view text, int32_t start, std::optional<int32_t> length) {
    const int32_t total = rt::utf8Length(text);
    if (start < 0) {
        start = total + start;
        if (start < 0) start = 0;
    }
    int32_t count = total; // to the end
    if (length) {
        count = *length;
        if (count < 0) count = total + count;
        if (count <= 0) return std::string();
    }
    if (start >= total) return std::string();
    return rt::utf8Sub(text, start, count);
}

std::string UnicodeBuffer::_new(const Dynamic& text) { return text.isNull() ? std::string() : text.toString(); }

std::string UnicodeBuffer::addChar(const Dynamic& buffer, int32_t code) {
    // Works on a new string, so callers must keep the returned text; the buffer passed in does not
    // grow.
    std::string out = _new(buffer);
    rt::appendCodePoint(out, code);
    return out;
}

std::string UnicodeBuffer::bufferToString(const Dynamic& buffer) { return _new(buffer); }

namespace {
// Scripts may pass null where text is expected: it has no characters.
std::string_view textOf(const Dynamic& v) { return v.asString(); }

int32_t uLengthByName(const Dynamic& text) { return PxUnicodeUtil::uLength(textOf(text)); }

Dynamic uCharCodeAtByName(const Dynamic& text, int32_t index) {
    auto cp = PxUnicodeUtil::uCharCodeAt(textOf(text), index);
    return cp ? Dynamic(*cp) : Dynamic();
}

// A null length means up to the end, whereas 0 gives an empty text.
std::string uSubByName(const Dynamic& text, int32_t start, const Dynamic& length) {
    std::optional<int32_t> len;
    if (!length.isNull()) len = length.asInt();
    return PxUnicodeUtil::uSub(textOf(text), start, len);
}

bool uEqualsByName(const Dynamic& first, const Dynamic& second) {
    // Null equals just null, so it differs from "".
    if (first.isNull() || second.isNull()) return first.isNull() && second.isNull();
    if (first.isString() && second.isString()) return first.asString() == second.asString();
    return first == second;
}
} // namespace

PX_REGISTER(PxUnicodeUtil, "pixie.util.PxUnicodeUtil") {
    r.staticOnly();
    r.staticMethod("uLength", &uLengthByName);
    r.staticMethod("uCharCodeAt", &uCharCodeAtByName);
    // The null default for length makes a two-argument call run to the end.
    r.staticMethod("uSub", &uSubByName, {Dynamic()});
    r.staticMethod("uEquals", &uEqualsByName);
    r.staticMethod("equals", &uEqualsByName);
}

PX_REGISTER(UnicodeBuffer, "pixie.util._PxUnicodeUtil.UnicodeBuffer_Impl_") {
    r.staticOnly();
    r.staticMethod("_new", &UnicodeBuffer::_new);
    r.staticMethod("addChar", &UnicodeBuffer::addChar);
    r.staticMethod("toString", &UnicodeBuffer::bufferToString);
}
