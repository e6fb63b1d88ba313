#pragma once
// Errors are thrown values carrying the exact message text the game shows or
// scripts read. Every error the runtime, engine or game throws derives from
// rt::Error so one catch handles them all (the entry guard, script bridges).
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    const std::string message() const { return what(); }
};

// Raised by integer remainder with a zero divisor.
class ModByZeroError : public Error {
public:
    ModByZeroError() : Error("Mod by 0 Error.") {}
};

} // namespace rt
