#pragma once
// The expression engine's parser: text to an Expr tree.
//
// The language: number, string, true, false and null literals; array
// literals [a, b]; object literals {k: v} (quoted keys "k" only with
// allowJSON); names; fields a.b, indices a[i] and calls f(x, y); the
// arithmetic, bit, comparison and logical operators, assignments (= and
// the compound forms), ++ and --, and c ? a : b; "var name = value" (with
// allowTypes also "var name:Type = value"); expressions joined by ";", an
// optional one after the last; // and /* */ comments.
//
// Binding, tightest first: "%"; "*" "/"; "+" "-"; shifts; "&" "|" "^"
// (one level); comparisons; "&&"; "||"; "?:"; assignments (to the right).
// The unary operators bind tighter than all of them, fields, indices and
// calls tighter still.
//
// Every failure is a ScriptError. The text and the tree have fixed bounds
// (kMaxTextLength bytes, kMaxDepth levels) so no input can exhaust the
// stack, at parse time or when the tree is evaluated or freed.
#include "platform/expr/Expr.h"
#include "runtime/Reflect.h"

#include <string>
#include <string_view>

namespace platform::expr {

class Parser : public rt::Object {
    PX_CLASS(Parser, rt::Object)
public:
    static constexpr int kMaxDepth = 200;
    static constexpr size_t kMaxTextLength = 8192;

    bool allowJSON = false;
    bool allowTypes = false;

    // One expression, or a Block of several joined by ";".
    rt::Ref<Expr> parseString(const std::string& text);

private:
    struct Impl;
};

} // namespace platform::expr
