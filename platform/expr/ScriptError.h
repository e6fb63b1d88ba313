#pragma once
// The errors of the expression engine. Each is a value of the registered
// enumeration "platform.expr.ErrorDef" (so a caller can tell an unknown name
// from a bad field read by constructor and payload), thrown inside a
// ScriptError that also says where in the text it happened.
#include "runtime/Enum.h"
#include "runtime/Error.h"

#include <string>
#include <string_view>

namespace platform::expr {

// The constructors, in index order; the payload of each is in brackets.
enum class ErrorKind {
    InvalidChar,          // EInvalidChar(code)
    Unexpected,           // EUnexpected(token text)
    UnterminatedString,   // EUnterminatedString
    UnterminatedComment,  // EUnterminatedComment
    TooDeep,              // ETooDeep: nesting past the engine's fixed depth
    TooLong,              // ETooLong: a text past the engine's fixed length
    UnknownVariable,      // EUnknownVariable(name)
    InvalidAccess,        // EInvalidAccess(field)
    InvalidOp,            // EInvalidOp(operator)
    Custom,               // ECustom(message)
};

const rt::EnumInfo& errorDef();

class ScriptError : public rt::Error {
public:
    // pmin and pmax: the byte range of the text the error is about (-1 when
    // it arose outside any parsed text).
    ScriptError(rt::Ref<rt::EnumValue> value, int pmin = -1, int pmax = -1);

    static ScriptError make(ErrorKind kind, int pmin = -1, int pmax = -1);
    static ScriptError make(ErrorKind kind, rt::Dynamic payload, int pmin = -1, int pmax = -1);

    ErrorKind kind() const noexcept { return static_cast<ErrorKind>(value->index); }
    const std::string& constructorName() const noexcept { return value->constructorName(); }
    // The payload (null for the constructors without one).
    rt::Dynamic payload() const { return value->params.empty() ? rt::Dynamic() : value->params[0]; }

    const rt::Ref<rt::EnumValue> value;
    const int pmin;
    const int pmax;
};

// The message a ScriptError carries, e.g. "Invalid access to field alpha".
std::string describe(const rt::EnumValue& error);

} // namespace platform::expr
