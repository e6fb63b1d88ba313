/*
 * Turns source text into an Expr tree by recursive descent, reading tokens on demand instead of
 * splitting the text beforehand. parseString makes one Impl per text and runs parseProgram. Each
 * expression goes through parseBinary, which groups operators by precedence, to parseUnary,
 * parsePrimary and parsePostfix. They share the read position, a stack of tokens handed back and a
 * nesting counter. The first error throws a ScriptError with its byte range, so a caller gets a
 * complete tree or none.
 */
#include "platform/expr/Parser.h"

#include "platform/expr/ScriptError.h"
#include "runtime/Num.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform::expr {

namespace {

// Keywords have no kind of their own: "var", "true", "false" and "null" arrive as Ident and are
// told apart in parsePrimary.
enum class Tok : uint8_t {
    Eof, Const, Ident, Op, POpen, PClose, BrOpen, BrClose, BkOpen, BkClose, Comma, Semicolon, Dot, Colon, Question
};

struct Token {
    Tok type = Tok::Eof;
    // Filled only for Ident and Op. For other tokens the source has to be read through the range.
    std::string text; // identifier or operator text
    rt::Dynamic value; // literal value
    // Byte offsets into the source, with pmax one past the last byte.
    int pmin = 0, pmax = 0;
};

// Operators, longest first so that the first match is the longest.
constexpr std::string_view kOperators[] = {
    ">>>=", "<<=", ">>=", ">>>", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=",
    "^=",   "++",  "--",  "<<",  ">>", "+",  "-",  "*",  "/",  "%",  "<",  ">",  "=",  "!",  "&",  "|",  "^",  "~",
};

// One row per way to join two operands. compound stays None except for AssignOp, where it names
// the arithmetic to apply before storing.
struct BinaryOp {
    std::string_view text;
    Op op;
    Op compound;
    int precedence; // higher binds tighter; assignments are 1, right-associative
};
// Sits between assignment and "||", so "a || b ? c : d" tests the whole "a || b", and "x = a ? b :
// c" stores the chosen value.
constexpr int kTernaryPrecedence = 2;
// Some levels differ from C. "%" binds tighter than "*", so 2 * 7 % 4 is 2 * 3 = 6. "&", "|" and
// "^" share a level above the comparisons, so "a & 1 == 0" compares the masked value and 1 | 2 & 2
// is 3 & 2 = 2.
constexpr BinaryOp kBinary[] = {
    {"%", Op::Mod, Op::None, 10},     {"*", Op::Mul, Op::None, 9},      {"/", Op::Div, Op::None, 9},
    {"+", Op::Add, Op::None, 8},      {"-", Op::Sub, Op::None, 8},      {"<<", Op::Shl, Op::None, 7},
    {">>", Op::Shr, Op::None, 7},     {">>>", Op::UShr, Op::None, 7},   {"&", Op::BitAnd, Op::None, 6},
    {"|", Op::BitOr, Op::None, 6},    {"^", Op::BitXor, Op::None, 6},   {"==", Op::Eq, Op::None, 5},
    {"!=", Op::Ne, Op::None, 5},      {"<", Op::Lt, Op::None, 5},       {"<=", Op::Le, Op::None, 5},
    {">", Op::Gt, Op::None, 5},       {">=", Op::Ge, Op::None, 5},      {"&&", Op::BoolAnd, Op::None, 4},
    {"||", Op::BoolOr, Op::None, 3},  {"=", Op::Assign, Op::None, 1},   {"+=", Op::AssignOp, Op::Add, 1},
    {"-=", Op::AssignOp, Op::Sub, 1}, {"*=", Op::AssignOp, Op::Mul, 1}, {"/=", Op::AssignOp, Op::Div, 1},
    {"%=", Op::AssignOp, Op::Mod, 1}, {"<<=", Op::AssignOp, Op::Shl, 1}, {">>=", Op::AssignOp, Op::Shr, 1},
    {">>>=", Op::AssignOp, Op::UShr, 1}, {"&=", Op::AssignOp, Op::BitAnd, 1}, {"|=", Op::AssignOp, Op::BitOr, 1},
    {"^=", Op::AssignOp, Op::BitXor, 1},
};

// Null for operators that only stand before or after one operand, such as "!" and "++". The result
// points into the constant table, so it stays valid after the token is gone.
const BinaryOp* binaryOp(const Token& t) {
    if (t.type != Tok::Op) return nullptr;
    for (const BinaryOp& b : kBinary)
        if (b.text == t.text) return &b;
    return nullptr;
}

// ASCII letters only. Any other byte outside strings and comments ends up in invalidChar.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }
// The -1 doubles as the test for "not a hex digit" in both lexers that use it.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

struct Parser::Impl {
    // A reference, not a copy: the string must outlive the Impl, as it does within parseString.
    const std::string& text;
    bool allowJSON, allowTypes;
    size_t pos = 0;
    // Last in, first out: the token pushed most recently is the next one taken. The lexer is asked
    // only when this is empty.
    std::vector<Token> pushed;
    int nesting = 0;
    // peek leaves it alone, and pushing a token back does not rewind it.
    int lastEnd = 0; // end of the last token taken

    // --- tokens -----------------------------------------------------------

    [[noreturn]] void fail(ErrorKind kind, rt::Dynamic payload, int pmin, int pmax) {
        throw ScriptError::make(kind, std::move(payload), pmin, pmax);
    }
    [[noreturn]] void unexpected(const Token& t) {
        // Quotes the source itself because literals and punctuation carry no token text. The end
        // of input has nothing to quote and gets a marker.
        std::string shown = t.type == Tok::Eof ? "<eof>" : text.substr(static_cast<size_t>(t.pmin),
                                                                       static_cast<size_t>(t.pmax - t.pmin));
        fail(ErrorKind::Unexpected, rt::Dynamic(shown), t.pmin, t.pmax);
    }
    [[noreturn]] void invalidChar(size_t at) {
        // The cast through unsigned char keeps the reported byte within 0 to 255 where plain char
        // is signed.
        fail(ErrorKind::InvalidChar, rt::Dynamic(static_cast<int>(static_cast<unsigned char>(text[at]))),
             static_cast<int>(at), static_cast<int>(at + 1));
    }

    void push(Token t) { pushed.push_back(std::move(t)); }
    Token next() {
        Token t;
        if (!pushed.empty()) {
            t = std::move(pushed.back());
            pushed.pop_back();
        } else {
            t = lex();
        }
        lastEnd = t.pmax;
        return t;
    }
    // Lexes ahead by at most one token and leaves it on the stack. The reference points into that
    // vector, so a later next or push may invalidate it.
    const Token& peek() {
        if (pushed.empty()) pushed.push_back(lex());
        return pushed.back();
    }
    void expect(Tok type) {
        Token t = next();
        if (t.type != type) unexpected(t);
    }

    void skipBlanks() {
        while (pos < text.size()) {
            char c = text[pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos;
            } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
                while (pos < text.size() && text[pos] != '\n') ++pos;
            } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
                size_t end = text.find("*/", pos + 2);
                if (end == std::string::npos)
                    fail(ErrorKind::UnterminatedComment, rt::Dynamic(), static_cast<int>(pos), static_cast<int>(text.size()));
                pos = end + 2;
            } else {
                return;
            }
        }
    }

    // Takes the current position as the token's end, so call it after moving past the token.
    Token make(Tok type, size_t start) {
        Token t;
        t.type = type;
        t.pmin = static_cast<int>(start);
        t.pmax = static_cast<int>(pos);
        return t;
    }

    Token lex() {
        skipBlanks();
        const size_t start = pos;
        if (pos >= text.size()) return make(Tok::Eof, start);
        const char c = text[pos];
        // Must come before the single-character table, which would take the "." of ".5" as a Dot.
        // In "a.b" no digit follows, so the dot falls through.
        if (isDigit(c) || (c == '.' && pos + 1 < text.size() && isDigit(text[pos + 1]))) return lexNumber();
        if (isIdentStart(c)) {
            while (pos < text.size() && isIdentChar(text[pos])) ++pos;
            Token t = make(Tok::Ident, start);
            t.text = text.substr(start, pos - start);
            return t;
        }
        if (c == '"' || c == '\'') return lexString(c);
        // Eof stands for "none of these" here; the real end of input has already returned above.
        const Tok single = c == '(' ? Tok::POpen
                           : c == ')' ? Tok::PClose
                           : c == '{' ? Tok::BrOpen
                           : c == '}' ? Tok::BrClose
                           : c == '[' ? Tok::BkOpen
                           : c == ']' ? Tok::BkClose
                           : c == ',' ? Tok::Comma
                           : c == ';' ? Tok::Semicolon
                           : c == '.' ? Tok::Dot
                           : c == ':' ? Tok::Colon
                           : c == '?' ? Tok::Question
                                      : Tok::Eof;
        if (single != Tok::Eof) {
            ++pos;
            return make(single, start);
        }
        const std::string_view rest = std::string_view(text).substr(pos);
        // Relies on the table's order: with ">" listed first, ">>>=" would break into single
        // characters.
        for (std::string_view op : kOperators) {
            if (rest.starts_with(op)) {
                pos += op.size();
                Token t = make(Tok::Op, start);
                t.text = std::string(op);
                return t;
            }
        }
        invalidChar(pos);
    }

    // Yields an Int or a Float and never a sign, which is a separate operator. Hex literals are
    // Ints that wrap, so 0xFFFFFFFF is -1.
    Token lexNumber() {
        const size_t start = pos;
        if (text[pos] == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
            pos += 2;
            uint32_t v = 0;
            size_t digits = 0;
            while (pos < text.size() && hexValue(text[pos]) >= 0) {
                v = v * 16 + static_cast<uint32_t>(hexValue(text[pos++])); // wraps: the low 32 bits stay
                ++digits;
            }
            // Points at the character that should have been a digit, or at the "x" when the text
            // ends there.
            if (!digits) invalidChar(pos < text.size() ? pos : pos - 1);
            Token t = make(Tok::Const, start);
            t.value = rt::Dynamic(static_cast<int32_t>(v));
            return t;
        }
        bool isFloat = false;
        while (pos < text.size() && isDigit(text[pos])) ++pos;
        // A dot counts only with a digit behind it, so in "3.foo" it is left for field access.
        if (pos + 1 < text.size() && text[pos] == '.' && isDigit(text[pos + 1])) {
            isFloat = true;
            ++pos;
            while (pos < text.size() && isDigit(text[pos])) ++pos;
        }
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            // Looks ahead with its own index and commits only when a digit is found. "1e" thus
            // reads as the number 1 followed by the name e.
            size_t p = pos + 1;
            if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
            if (p < text.size() && isDigit(text[p])) {
                isFloat = true;
                pos = p;
                while (pos < text.size() && isDigit(text[pos])) ++pos;
            }
        }
        Token t = make(Tok::Const, start);
        const std::string_view digits = std::string_view(text).substr(start, pos - start);
        if (!isFloat) {
            int64_t v = 0;
            bool fits = true;
            for (char d : digits) {
                v = v * 10 + (d - '0');
                // Leaving at the first excess keeps v far below the 64-bit limit however many
                // digits follow. 2147483648 becomes a Float, and so -2147483648, which negates
                // that literal, is a Float too.
                if (v > std::numeric_limits<int32_t>::max()) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                t.value = rt::Dynamic(static_cast<int32_t>(v));
                return t;
            }
        }
        t.value = rt::Dynamic(rt::parseFloat(digits));
        return t;
    }

    // Both quote characters work alike and may contain the other one unescaped. Raw line breaks
    // are kept as they are.
    Token lexString(char quote) {
        const size_t start = pos++;
        std::string out;
        while (true) {
            if (pos >= text.size())
                fail(ErrorKind::UnterminatedString, rt::Dynamic(), static_cast<int>(start), static_cast<int>(pos));
            char c = text[pos++];
            if (c == quote) break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= text.size())
                fail(ErrorKind::UnterminatedString, rt::Dynamic(), static_cast<int>(start), static_cast<int>(pos));
            // Remembers the character after the backslash, so a bad escape is reported there and
            // not at the digit where reading stopped.
            const size_t escape = pos;
            char e = text[pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': case '"': case '\'': case '/': out += e; break;
            case 'x':
            case 'u': {
                const int count = e == 'x' ? 2 : 4;
                int64_t cp = 0;
                for (int i = 0; i < count; ++i) {
                    if (pos >= text.size() || hexValue(text[pos]) < 0) invalidChar(escape);
                    cp = cp * 16 + hexValue(text[pos++]);
                }
                // A value the runtime will not encode is an error, so no character is silently
                // dropped.
                if (!rt::appendCodePoint(out, cp)) invalidChar(escape);
                break;
            }
            default: invalidChar(escape);
            }
        }
        Token t = make(Tok::Const, start);
        t.value = rt::Dynamic(std::move(out));
        return t;
    }

    // --- tree -------------------------------------------------------------

    struct Nest {
        // Counts the parseUnary and parseType calls open at once and gives the level back on every
        // way out. "((1))" holds three at its deepest point, and the limit is tested before the
        // call goes further down.
        Impl& p;
        explicit Nest(Impl& parser, int at) : p(parser) {
            if (++p.nesting > kMaxDepth) p.fail(ErrorKind::TooDeep, rt::Dynamic(), at, at);
        }
        ~Nest() { --p.nesting; }
    };

    // The only place that builds nodes, so depth is right throughout the tree: a leaf has 1 and a
    // parent one more than its deepest child. Children must not be null.
    rt::Ref<Expr> node(ExprType type, int pmin, int pmax, std::vector<rt::Ref<Expr>> children = {}) {
        auto e = rt::make<Expr>(type, pmin, pmax);
        int deepest = 0;
        for (const auto& c : children) deepest = std::max(deepest, c->depth);
        e->depth = deepest + 1;
        // Catches what the nesting counter does not see. In 1 + 2 + 3 each operator wraps the tree
        // so far, giving depth 3 with no nested brackets, and evaluation recurses through all of
        // it.
        if (e->depth > kMaxDepth) fail(ErrorKind::TooDeep, rt::Dynamic(), pmin, pmax);
        e->children = std::move(children);
        return e;
    }

    // Semicolons separate expressions, and one at the end is allowed. An empty one, as in "a;;b",
    // is refused, because after a separator only the end of input or an expression may follow.
    rt::Ref<Expr> parseProgram() {
        std::vector<rt::Ref<Expr>> exprs;
        while (true) {
            Token t = next();
            if (t.type == Tok::Eof) break;
            push(std::move(t));
            exprs.push_back(parseExpr());
            Token after = next();
            if (after.type == Tok::Eof) break;
            if (after.type != Tok::Semicolon) unexpected(after);
        }
        // A lone expression is returned without a Block around it. Empty text still gets a Block,
        // with no children.
        if (exprs.size() == 1) return exprs[0];
        const int end = static_cast<int>(text.size());
        return node(ExprType::Block, 0, end, std::move(exprs));
    }

    rt::Ref<Expr> parseExpr() { return parseBinary(0); }

    // Takes an operand, then keeps absorbing operators at or above minPrecedence. For 1 - 2 - 3
    // the right side is parsed at level 9, so it stops after 2 and the loop builds (1 - 2) - 3.
    // For "a = b = c" it is parsed at level 1 and takes all of "b = c".
    rt::Ref<Expr> parseBinary(int minPrecedence) {
        rt::Ref<Expr> left = parseUnary();
        while (true) {
            const Token& t = peek();
            if (const BinaryOp* b = binaryOp(t); b && b->precedence >= minPrecedence) {
                // After this call t may no longer be used, since it referred into the token stack.
                // b remains good.
                next();
                // Assignments group to the right, the rest to the left.
                rt::Ref<Expr> right = parseBinary(b->precedence == 1 ? 1 : b->precedence + 1);
                const int pmin = left->pmin, pmax = right->pmax;
                rt::Ref<Expr> e = node(ExprType::Binop, pmin, pmax, {left, right});
                e->op = b->op;
                e->compound = b->compound;
                left = e;
            } else if (t.type == Tok::Question && kTernaryPrecedence >= minPrecedence) {
                next();
                // Between "?" and ":" any expression may stand, even an assignment.
                rt::Ref<Expr> then = parseBinary(0);
                expect(Tok::Colon);
                // Parsed at the ternary's own level, so "a ? b : c ? d : e" nests in the last
                // branch. An assignment after it is not absorbed and would apply to the whole
                // ternary.
                rt::Ref<Expr> otherwise = parseBinary(kTernaryPrecedence);
                const int pmin = left->pmin, pmax = otherwise->pmax;
                left = node(ExprType::Ternary, pmin, pmax, {left, then, otherwise});
            } else {
                return left;
            }
        }
    }

    rt::Ref<Expr> parseUnary() {
        Token t = next();
        // Held until the operand and its postfixes are parsed, so brackets, calls and chains of
        // prefix operators all count.
        Nest nest(*this, t.pmin);
        if (t.type == Tok::Op) {
            Op op = t.text == "-" ? Op::Neg
                    : t.text == "!" ? Op::Not
                    : t.text == "~" ? Op::BitNot
                    : t.text == "++" ? Op::Incr
                    : t.text == "--" ? Op::Decr
                                     : Op::None;
            // A binary operator where a value should start, as in "* 2", is refused here.
            if (op == Op::None) unexpected(t);
            // The operand includes its postfixes but no binary operator: -a.b * c is (-(a.b)) * c.
            rt::Ref<Expr> operand = parseUnary();
            const int pmax = operand->pmax;
            rt::Ref<Expr> e = node(ExprType::Unop, t.pmin, pmax, {operand});
            e->op = op;
            e->prefix = true;
            return e;
        }
        push(std::move(t));
        return parsePostfix(parsePrimary());
    }

    // Each round wraps what has been read so far, so a.b[0](1) becomes a Call of an Index of a
    // Field. Line breaks are not tokens, so a "(" on the next line still continues the expression
    // as a call.
    rt::Ref<Expr> parsePostfix(rt::Ref<Expr> e) {
        while (true) {
            Token t = next();
            if (t.type == Tok::Dot) {
                Token name = next();
                // Keywords are Ident tokens too, so a field may be called "var" or "null".
                if (name.type != Tok::Ident) unexpected(name);
                const int pmin = e->pmin;
                rt::Ref<Expr> f = node(ExprType::Field, pmin, name.pmax, {e});
                f->name = name.text;
                e = f;
            } else if (t.type == Tok::BkOpen) {
                rt::Ref<Expr> index = parseExpr();
                Token close = next();
                if (close.type != Tok::BkClose) unexpected(close);
                const int pmin = e->pmin;
                e = node(ExprType::Index, pmin, close.pmax, {e, index});
            } else if (t.type == Tok::POpen) {
                // The callee goes in first because the interpreter expects it as child 0, with the
                // arguments behind it.
                std::vector<rt::Ref<Expr>> parts{e};
                const int pmin = e->pmin;
                const int pmax = parseList(Tok::PClose, parts, false);
                e = node(ExprType::Call, pmin, pmax, std::move(parts));
            } else if (t.type == Tok::Op && (t.text == "++" || t.text == "--")) {
                const int pmin = e->pmin;
                rt::Ref<Expr> u = node(ExprType::Unop, pmin, t.pmax, {e});
                // prefix stays false, which makes the interpreter return the value from before the
                // change.
                u->op = t.text == "++" ? Op::Incr : Op::Decr;
                e = u;
            } else {
                push(std::move(t));
                return e;
            }
        }
    }

    // Comma-separated expressions up to `close`; returns the end of `close`.
    int parseList(Tok close, std::vector<rt::Ref<Expr>>& out, bool trailingComma) {
        Token t = next();
        // An immediate close means an empty list. After this point an expression is required, so
        // "[,]" is refused.
        if (t.type == close) return t.pmax;
        push(std::move(t));
        while (true) {
            out.push_back(parseExpr());
            Token sep = next();
            if (sep.type == close) return sep.pmax;
            if (sep.type != Tok::Comma) unexpected(sep);
            // Only list literals allow this: "[1, 2,]" has two elements, while "f(1,)" is an
            // error.
            if (trailingComma && peek().type == close) return next().pmax;
        }
    }

    rt::Ref<Expr> parsePrimary() {
        Token t = next();
        switch (t.type) {
        case Tok::Const: {
            rt::Ref<Expr> e = node(ExprType::Const, t.pmin, t.pmax);
            e->value = std::move(t.value);
            return e;
        }
        case Tok::Ident: {
            if (t.text == "true" || t.text == "false" || t.text == "null") {
                rt::Ref<Expr> e = node(ExprType::Const, t.pmin, t.pmax);
                // For null the node keeps its default value, which is already null.
                if (t.text != "null") e->value = rt::Dynamic(t.text == "true");
                return e;
            }
            if (t.text == "var") return parseVar(t);
            rt::Ref<Expr> e = node(ExprType::Ident, t.pmin, t.pmax);
            e->name = std::move(t.text);
            return e;
        }
        case Tok::POpen: {
            rt::Ref<Expr> inner = parseExpr();
            expect(Tok::PClose);
            // Brackets leave no node of their own, and the inner expression keeps its range
            // without them.
            return inner;
        }
        case Tok::BkOpen: {
            std::vector<rt::Ref<Expr>> items;
            const int pmax = parseList(Tok::BkClose, items, true);
            return node(ExprType::ArrayDecl, t.pmin, pmax, std::move(items));
        }
        case Tok::BrOpen: return parseObject(t);
        default: unexpected(t);
        }
    }

    // Called with the "{" already taken. A key and its value are added in step, which keeps keys
    // and children the same length for the interpreter. Quoted keys need allowJSON.
    rt::Ref<Expr> parseObject(const Token& open) {
        std::vector<std::string> keys;
        std::vector<rt::Ref<Expr>> values;
        Token t = next();
        while (t.type != Tok::BrClose) {
            if (t.type == Tok::Ident) {
                keys.push_back(t.text);
            } else if (t.type == Tok::Const && t.value.isString() && allowJSON) {
                keys.push_back(t.value.asString());
            } else {
                unexpected(t);
            }
            expect(Tok::Colon);
            values.push_back(parseExpr());
            t = next();
            // A comma directly before "}" is accepted, but two entries without one between them
            // are not.
            if (t.type == Tok::Comma) t = next();
            else if (t.type != Tok::BrClose) unexpected(t);
        }
        rt::Ref<Expr> e = node(ExprType::ObjectDecl, open.pmin, t.pmax, std::move(values));
        e->keys = std::move(keys);
        return e;
    }

    rt::Ref<Expr> parseVar(const Token& keyword) {
        Token name = next();
        // Starts after the "var" keyword. Without an initialiser the node has no children, and
        // evaluation then stores null.
        if (name.type != Tok::Ident) unexpected(name);
        std::string type;
        int pmax = name.pmax;
        Token t = next();
        if (t.type == Tok::Colon) {
            // The colon itself is reported when types are switched off.
            if (!allowTypes) unexpected(t);
            int pendingClose = 0;
            type = parseType(pendingClose);
            // More closers than open lists, as in "Array<Int>>". The error covers the last byte
            // taken.
            if (pendingClose) fail(ErrorKind::Unexpected, rt::Dynamic(">"), lastEnd - 1, lastEnd);
            // parseType returns only text, so the end of the type comes from the last token taken.
            pmax = lastEnd;
            t = next();
        }
        std::vector<rt::Ref<Expr>> init;
        if (t.type == Tok::Op && t.text == "=") {
            init.push_back(parseExpr());
            pmax = init.back()->pmax;
        } else {
            // Whatever follows the declaration, such as a ";", belongs to the caller.
            push(std::move(t));
        }
        rt::Ref<Expr> e = node(ExprType::Var, keyword.pmin, pmax, std::move(init));
        e->name = std::move(name.text);
        e->typeName = std::move(type);
        return e;
    }

    // A type path with optional parameters: Int, pixie.PxSprite,
    // Array<Map<String, Int>>. A ">>" or ">>>" closing several parameter
    // lists at once leaves the surplus in pendingClose for the outer lists.
    std::string parseType(int& pendingClose) {
        Token t = next();
        Nest nest(*this, t.pmin);
        if (t.type != Tok::Ident) unexpected(t);
        // The text is rebuilt from tokens, so blanks and comments inside a type disappear.
        std::string out = t.text;
        while (peek().type == Tok::Dot) {
            next();
            Token part = next();
            if (part.type != Tok::Ident) unexpected(part);
            out += "." + part.text;
        }
        if (peek().type == Tok::Op && peek().text == "<") {
            next();
            out += "<";
            while (true) {
                out += parseType(pendingClose);
                // An inner list has already consumed this list's closer. In Array<Map<String,
                // Int>> the ">>" ends Map and leaves 1, which Array uses up here.
                if (pendingClose > 0) {
                    --pendingClose;
                    break;
                }
                Token sep = next();
                if (sep.type == Tok::Comma) {
                    out += ",";
                    continue;
                }
                // Tokens such as ">>" exist because the lexer takes the longest operator without
                // knowing it is inside a type.
                if (sep.type == Tok::Op && sep.text[0] == '>') {
                    // "Array<Int>= x" lexes as ">=": the "=" goes back for the declaration.
                    const auto closers = std::count(sep.text.begin(), sep.text.end(), '>');
                    if (sep.text.back() == '=') {
                        Token assign;
                        assign.type = Tok::Op;
                        assign.text.push_back('=');
                        // The "=" gets its own one-byte range at the end of the token, so later
                        // errors point at the right place.
                        assign.pmin = sep.pmax - 1;
                        assign.pmax = sep.pmax;
                        push(std::move(assign));
                    }
                    // One closer ends this list; the others are handed outwards.
                    pendingClose = static_cast<int>(closers) - 1;
                    break;
                }
                unexpected(sep);
            }
            out += ">";
        }
        return out;
    }
};

rt::Ref<Expr> Parser::parseString(const std::string& text) {
    // Refused before any lexing, with a range that covers the whole text.
    if (text.size() > kMaxTextLength)
        throw ScriptError::make(ErrorKind::TooLong, 0, static_cast<int>(text.size()));
    // Filled by position, so the first three members of Impl must keep this order. Being local, it
    // leaves no state behind for the next text.
    Impl impl{text, allowJSON, allowTypes};
    return impl.parseProgram();
}

PX_REGISTER(Parser, "platform.expr.Parser") {
    r.field("allowJSON", &Parser::allowJSON);
    r.field("allowTypes", &Parser::allowTypes);
    r.method("parseString", &Parser::parseString);
}

} // namespace platform::expr
