#pragma once
// Errors are thrown values carrying the exact message text the game shows or
// scripts read. Every error the runtime, engine or game throws derives from
// rt::Error so one catch handles them all (the entry guard, script bridges).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    const std::string message() const { return what(); }
};

struct TextPosition;

// A text that could not be read (JSON, XML, ...); the message says where.
class ParseError : public Error {
public:
    ParseError(const std::string& message, size_t offset, size_t line, size_t column)
        : Error(message), offset(offset), line(line), column(column) {}
    // "Invalid <format> at line L, column C: <what>" for the place `offset`
    // bytes into `text` (at most its end), so every reader words it alike.
    ParseError(std::string_view format, std::string_view text, size_t offset, const std::string& what);
    const size_t offset; // bytes from the start of the text
    const size_t line;   // 1-based
    const size_t column; // 1-based, in code points

private:
    ParseError(std::string_view format, const TextPosition& at, size_t offset, const std::string& what);
};

// Raised wherever something null is called: an empty function value (a
// callback never set, a field holding null) or a method on a null object.
// One text for every such call, so scripts and logs see one failure.
class NullFunctionError : public Error {
public:
    NullFunctionError() : Error(kText) {}
    static constexpr const char* kText = "Call on a null function";
};

// Raised by integer remainder with a zero divisor.
class ModByZeroError : public Error {
public:
    ModByZeroError() : Error("Mod by 0 Error.") {}
};

} // namespace rt
