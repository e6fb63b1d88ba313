/*
 * Builds parse errors whose message, line and column come from one byte offset into the text.
 */
#include "runtime/Error.h"

#include "runtime/Text.h"

#include <algorithm>

namespace rt {

// The offset is clamped for both the position and the stored field: 12 in a 10-byte text becomes
// 10.
ParseError::ParseError(std::string_view format, std::string_view text, size_t offset, const std::string& what)
    : ParseError(format, positionOf(text, std::min(offset, text.size())), std::min(offset, text.size()), what) {}

ParseError::ParseError(std::string_view format, const TextPosition& at, size_t offset, const std::string& what)
    : ParseError("Invalid " + std::string(format) + " at line " + std::to_string(at.line) + ", column " +
                     std::to_string(at.column) + ": " + what,
                 offset, at.line, at.column) {}

} // namespace rt
