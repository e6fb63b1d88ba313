/*
 * Maps operator codes to the text they are written as, which the interpreter puts into its
 * InvalidOp errors, and registers the node type under its runtime name.
 */
#include "platform/expr/Expr.h"

namespace platform::expr {

// The compound argument counts only for AssignOp: (AssignOp, Shl) gives "<<=", while (Shl, None)
// gives "<<". Sub and Neg share "-", so the text alone does not identify an operator.
const char* opText(Op op, Op compound) {
    switch (op) {
    case Op::None: return "";
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Shl: return "<<";
    case Op::Shr: return ">>";
    case Op::UShr: return ">>>";
    case Op::BitAnd: return "&";
    case Op::BitOr: return "|";
    case Op::BitXor: return "^";
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::BoolAnd: return "&&";
    case Op::BoolOr: return "||";
    case Op::Assign: return "=";
    case Op::AssignOp:
        switch (compound) {
        case Op::Add: return "+=";
        case Op::Sub: return "-=";
        case Op::Mul: return "*=";
        case Op::Div: return "/=";
        case Op::Mod: return "%=";
        case Op::Shl: return "<<=";
        case Op::Shr: return ">>=";
        case Op::UShr: return ">>>=";
        case Op::BitAnd: return "&=";
        case Op::BitOr: return "|=";
        case Op::BitXor: return "^=";
        default: return "=";
        }
    case Op::Not: return "!";
    case Op::Neg: return "-";
    case Op::BitNot: return "~";
    case Op::Incr: return "++";
    case Op::Decr: return "--";
    }
    // Reached only for a value outside the enumerators, since each of them returns above.
    return "";
}

PX_REGISTER(Expr, "platform.expr.Expr") {}

} // namespace platform::expr
