#pragma once
// A parsed expression: a tree of nodes, each with the byte range of the
// text it came from. The parser builds it, the interpreter walks it; a tree
// is never changed after parsing, so one parse can be evaluated many times.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <string>
#include <vector>

namespace platform::expr {

enum class ExprType : uint8_t {
    Const,      // value
    Ident,      // name
    Var,        // name, typeName (may be empty), children: [init] or none
    Field,      // children: [object], name: the field
    Index,      // children: [object, index]
    Call,       // children: [callee, arguments...]
    Binop,      // op (and compound for Op::AssignOp), children: [left, right]
    Unop,       // op, prefix, children: [operand]
    ArrayDecl,  // children: the elements
    ObjectDecl, // keys, children: the values in the same order
    Ternary,    // children: [condition, then, else]
    Block,      // children: the expressions joined by ";", in order
};

enum class Op : uint8_t {
    None,
    Add, Sub, Mul, Div, Mod,
    Shl, Shr, UShr, BitAnd, BitOr, BitXor,
    Eq, Ne, Lt, Le, Gt, Ge,
    BoolAnd, BoolOr,
    Assign, AssignOp,
    Not, Neg, BitNot, Incr, Decr,
};

// The operator's text as written ("+", ">>>=", "++").
const char* opText(Op op, Op compound = Op::None);

class Expr : public rt::Object {
    PX_CLASS(Expr, rt::Object)
public:
    Expr() = default;
    Expr(ExprType type, int pmin, int pmax) : type(type), pmin(pmin), pmax(pmax) {}

    ExprType type = ExprType::Const;
    Op op = Op::None;
    Op compound = Op::None; // the arithmetic of an AssignOp ("+" of "+=")
    bool prefix = false;
    rt::Dynamic value;
    std::string name;
    std::string typeName;
    std::vector<std::string> keys;
    std::vector<rt::Ref<Expr>> children;
    int pmin = 0, pmax = 0;
    // Levels of nodes below and including this one: evaluation recurses
    // that deep, so the parser refuses trees past a fixed depth.
    int depth = 1;

    const Expr& child(size_t i) const { return *children[i]; }
};

} // namespace platform::expr
