/*
 * Builds the expression engine's exceptions and their text. errorDef holds one shared enumeration;
 * both make overloads create a value from it by index, and the constructor hands that value to
 * describe, so the message is fixed once the exception exists.
 */
#include "platform/expr/ScriptError.h"

#include "runtime/Text.h"

namespace platform::expr {

const rt::EnumInfo& errorDef() {
    static const rt::EnumInfo* info = [] {
        // The list order must match ErrorKind, because make and describe cast between enumerator
        // and index. The number is how many payload values the constructor takes.
        auto* i = new rt::EnumInfo("platform.expr.ErrorDef",
                                   {{"EInvalidChar", 1},
                                    {"EUnexpected", 1},
                                    {"EUnterminatedString", 0},
                                    {"EUnterminatedComment", 0},
                                    {"ETooDeep", 0},
                                    {"ETooLong", 0},
                                    {"EUnknownVariable", 1},
                                    {"EInvalidAccess", 1},
                                    {"EInvalidOp", 1},
                                    {"ECustom", 1}});
        rt::registerEnum(i);
        return i;
    }();
    return *info;
}

namespace {
// Calls errorDef during static initialisation, so the enumeration is registered even if no error
// is ever made.
const bool registered = (errorDef(), true);
} // namespace

std::string describe(const rt::EnumValue& error) {
    const std::string arg = error.params.empty() ? std::string() : error.params[0].toString();
    switch (static_cast<ErrorKind>(error.index)) {
    case ErrorKind::InvalidChar: {
        const int code = error.params.empty() ? 0 : error.params[0].asInt();
        // Printable ASCII appears as itself, so 64 gives '@'; other codes become # and hex digits,
        // which keeps control characters out of the message.
        std::string shown = code >= 32 && code < 127 ? std::string(1, static_cast<char>(code)) : "#" + rt::hex(static_cast<uint32_t>(code), 2);
        return "Invalid character: '" + shown + "'";
    }
    case ErrorKind::Unexpected: return "Unexpected token: \"" + arg + "\"";
    case ErrorKind::UnterminatedString: return "Unterminated string";
    case ErrorKind::UnterminatedComment: return "Unterminated comment";
    case ErrorKind::TooDeep: return "Expression nested too deeply";
    case ErrorKind::TooLong: return "Text too long";
    case ErrorKind::UnknownVariable: return "Unknown variable: " + arg;
    case ErrorKind::InvalidAccess: return "Invalid access to field " + arg;
    case ErrorKind::InvalidOp: return "Invalid operation: " + arg;
    case ErrorKind::Custom: return arg;
    }
    return error.toString();
}

// The base class is initialised before the members, so describe reads v before std::move empties
// it; v must not be null.
ScriptError::ScriptError(rt::Ref<rt::EnumValue> v, int pmin, int pmax)
    : rt::Error(describe(*v)), value(std::move(v)), pmin(pmin), pmax(pmax) {}

ScriptError ScriptError::make(ErrorKind kind, int pmin, int pmax) {
    return ScriptError(errorDef().createByIndex(static_cast<int>(kind)), pmin, pmax);
}

ScriptError ScriptError::make(ErrorKind kind, rt::Dynamic payload, int pmin, int pmax) {
    // A constructor without a payload ignores the one given.
    if (errorDef().constructors()[static_cast<size_t>(kind)].arity == 0) return make(kind, pmin, pmax);
    rt::Dynamic args[] = {std::move(payload)};
    return ScriptError(errorDef().createByIndex(static_cast<int>(kind), rt::Args(args, 1)), pmin, pmax);
}

} // namespace platform::expr
