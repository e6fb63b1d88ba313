/*
 * Computes the value of a parsed tree by recursion. expr and execute enter through eval, which
 * puts positions on errors, and evalNode picks the work by node type. Whatever can be assigned to
 * is first turned into a Place, which read and write then share, so its parts run once. The two
 * name tables carry state from one call to the next, and made_ keeps weak handles to the lists and
 * objects that literals created, so that dispose can empty them.
 */
#include "platform/expr/Interp.h"

#include "platform/expr/Parser.h"
#include "platform/expr/ScriptError.h"
#include "runtime/Num.h"

#include <cstdint>

namespace platform::expr {

namespace {

[[noreturn]] void invalidOp(std::string_view op) { throw ScriptError::make(ErrorKind::InvalidOp, rt::Dynamic(op)); }

// Only the Bool true counts. 1, "a" and null are all false here and raise no error, so !null is
// true and 1 && true is false.
bool truthy(const rt::Dynamic& v) { return v.isBool() && v.asBool(); }

// Keeps the low 32 bits. Callers compute in 64 bits first, where the sum, difference or product of
// two Ints cannot overflow: 2147483647 + 1 becomes 2147483648 and wraps to -2147483648.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Recursion appends to one shared buffer, so maxLength limits the whole text and not each part.
// The depth test is what ends a list that contains itself. Lists come out as [1,2], objects as { a
// : 1, b : 2 } and maps as {k => v}.
void appendText(std::string& out, const rt::Dynamic& v, size_t maxLength, int depth) {
    if (depth > Parser::kMaxDepth) throw ScriptError::make(ErrorKind::TooLong);
    auto check = [&] {
        if (out.size() > maxLength) throw ScriptError::make(ErrorKind::TooLong);
    };
    if (v.isString()) {
        // Tested before appending, so an oversized string is refused without being copied into the
        // buffer.
        if (out.size() + v.asString().size() > maxLength) throw ScriptError::make(ErrorKind::TooLong);
        out += v.asString();
    } else if (rt::Array* a = v.asArray()) {
        out += '[';
        for (size_t i = 0; i < a->items.size(); ++i) {
            if (i) out += ',';
            appendText(out, a->items[i], maxLength, depth + 1);
            check();
        }
        out += ']';
    } else if (rt::Anon* o = v.asAnon()) {
        if (o->size() == 0) {
            out += "{}";
        } else {
            out += "{ ";
            bool first = true;
            for (const auto& [name, value] : o->fields()) {
                if (!first) out += ", ";
                first = false;
                out += name;
                out += " : ";
                appendText(out, value, maxLength, depth + 1);
                check();
            }
            out += " }";
        }
    } else if (rt::Map* m = v.asMap()) {
        out += '{';
        bool first = true;
        m->forEach([&](const rt::Dynamic& key, const rt::Dynamic& value) {
            if (!first) out += ", ";
            first = false;
            appendText(out, key, maxLength, depth + 1);
            out += " => ";
            appendText(out, value, maxLength, depth + 1);
            check();
            return true;
        });
        out += '}';
    } else {
        out += v.toString();
    }
    check();
}

} // namespace

std::string textOf(const rt::Dynamic& value, size_t maxLength) {
    std::string out;
    appendText(out, value, maxLength, 0);
    return out;
}

// Where an assignment, "+=" or "++" reads and writes: a name, a field of an
// object or an element of a list or map, its parts evaluated once.
struct Interp::Place {
    // Ident, Field or Index. Ident and Field use name, Field and Index use object, and only Index
    // uses index.
    ExprType kind;
    std::string name;
    rt::Dynamic object;
    rt::Dynamic index;
};

// Both tables exist from the start because resolve and write use them without a null check.
Interp::Interp() : locals(rt::make<rt::Map>()), variables(rt::make<rt::Map>()) {}

Interp::~Interp() = default;

rt::Dynamic Interp::expr(const rt::Ref<Expr>& e) {
    if (!e) return rt::Dynamic();
    return eval(*e);
}

rt::Dynamic Interp::execute(const rt::Ref<Expr>& e) {
    // A new map rather than a cleared one: whoever still holds the previous locals keeps their
    // contents. The new locals stay readable after the run, and variables are untouched.
    locals = rt::make<rt::Map>();
    return expr(e);
}

rt::Dynamic Interp::get(const rt::Dynamic& object, const std::string& field) {
    if (object.isNull()) throw ScriptError::make(ErrorKind::InvalidAccess, rt::Dynamic(field));
    return rt::getField(object, field);
}

rt::Dynamic Interp::set(const rt::Dynamic& object, const std::string& field, const rt::Dynamic& value) {
    // A field that setField refuses raises the same error as a null object, so a failed write is
    // never silent.
    if (object.isNull() || !rt::setField(object, field, value))
        throw ScriptError::make(ErrorKind::InvalidAccess, rt::Dynamic(field));
    return value;
}

void Interp::remember(const rt::Object* container) {
    // Drops handles whose objects are gone, then moves the threshold to twice the survivors plus
    // 64. If 10 of 64 are still alive, the next sweep comes at 84 entries, so the cost stays small
    // per literal even when many live on.
    if (made_.size() >= pruneAt_) {
        std::erase_if(made_, [](const rt::Weak<rt::Object>& w) { return !w; });
        pruneAt_ = made_.size() * 2 + 64;
    }
    made_.emplace_back(const_cast<rt::Object*>(container));
}

void Interp::dispose() {
    // Taken out first: emptying one container may free others and so
    // change nothing here but the weak handles' targets.
    std::vector<rt::Weak<rt::Object>> made;
    made.swap(made_);
    for (const auto& w : made) {
        // The strong reference keeps the container alive while it is being emptied, even if its
        // own contents held the last other reference to it.
        rt::Ref<rt::Object> o = w.lock();
        if (!o) continue;
        if (auto* a = dynamic_cast<rt::Array*>(o.get())) {
            std::vector<rt::Dynamic> items;
            // The elements are destroyed from the local vector, after the list itself is already
            // empty, so anything their destruction sets off finds no half-cleared list.
            items.swap(a->items);
        } else if (auto* anon = dynamic_cast<rt::Anon*>(o.get())) {
            for (const std::string& key : anon->keys()) anon->remove(key);
        }
    }
    locals->clear();
    variables->clear();
}

rt::Dynamic Interp::eval(const Expr& e) {
    try {
        return evalNode(e);
    } catch (const ScriptError& err) {
        // The innermost node names the place of an error raised without one.
        if (err.pmin < 0) throw ScriptError(err.value, e.pmin, e.pmax);
        throw;
    }
}

rt::Dynamic Interp::resolve(const std::string& name) {
    const rt::Dynamic key(name);
    // Existence is asked separately from the value, so a name that holds null resolves to null
    // instead of counting as unknown.
    if (locals->exists(key)) return locals->get(key);
    if (variables->exists(key)) return variables->get(key);
    throw ScriptError::make(ErrorKind::UnknownVariable, key);
}

rt::Dynamic Interp::evalNode(const Expr& e) {
    switch (e.type) {
    case ExprType::Const: return e.value;
    case ExprType::Ident: return resolve(e.name);
    case ExprType::Var: {
        // The initialiser runs before the name is set, so "var x = x + 1" reads the earlier x. The
        // declared type is not checked.
        rt::Dynamic v = e.children.empty() ? rt::Dynamic() : eval(e.child(0));
        locals->set(rt::Dynamic(e.name), std::move(v));
        return rt::Dynamic();
    }
    case ExprType::Field: {
        rt::Dynamic object = eval(e.child(0));
        return get(object, e.name);
    }
    // Reading an element uses the same place and read steps as "+=" and "++", so the index rules
    // agree.
    case ExprType::Index: return read(place(e));
    case ExprType::Call: return callExpr(e);
    case ExprType::Binop: return binop(e);
    case ExprType::Unop: return unop(e);
    case ExprType::ArrayDecl: {
        auto a = rt::make<rt::Array>();
        a->items.reserve(e.children.size());
        for (const auto& c : e.children) a->push(eval(*c));
        // Recorded once filled. If an element throws before this, nothing else refers to the list
        // and it is freed on the way out.
        remember(a.get());
        return rt::Dynamic(a);
    }
    case ExprType::ObjectDecl: {
        auto o = rt::make<rt::Anon>();
        // Relies on the parser giving exactly one key per child.
        for (size_t i = 0; i < e.children.size(); ++i) o->set(e.keys[i], eval(e.child(i)));
        remember(o.get());
        return rt::Dynamic(o);
    }
    // Only the chosen branch is evaluated, so the other one has no side effects.
    case ExprType::Ternary: return truthy(eval(e.child(0))) ? eval(e.child(1)) : eval(e.child(2));
    case ExprType::Block: {
        // Stays null for a block without children, which is what an empty program parses to.
        rt::Dynamic last;
        for (const auto& c : e.children) last = eval(*c);
        return last;
    }
    }
    return rt::Dynamic();
}

rt::Dynamic Interp::callExpr(const Expr& e) {
    const Expr& callee = e.child(0);
    rt::Dynamic fn;
    if (callee.type == ExprType::Field) {
        // The field is fetched here and not through eval(callee), so a null object is reported
        // with the range of the whole call.
        rt::Dynamic object = eval(callee.child(0));
        fn = get(object, callee.name);
    } else {
        fn = eval(callee);
    }
    std::vector<rt::Dynamic> args;
    // Child 0 is the callee and must exist, or this subtraction would wrap around.
    args.reserve(e.children.size() - 1);
    for (size_t i = 1; i < e.children.size(); ++i) args.push_back(eval(e.child(i)));
    // Checked after the arguments have run, so their side effects happen even when the callee
    // turns out not to be callable.
    rt::Function* f = fn.asFunction();
    if (!f)
        throw ScriptError::make(ErrorKind::Custom, rt::Dynamic(fn.isNull() ? "Call on a null function"
                                                                          : "Call on a value that is not a function"));
    rt::Ref<rt::Function> keep(f);
    return f->call(rt::Args(args.data(), args.size()));
}

// Evaluates the object and then the index, once each: "a[i++] += 1" raises i by one, not two. The
// parser accepts any expression as a target, so something like "1 = 2" is refused only here.
Interp::Place Interp::place(const Expr& target) {
    switch (target.type) {
    case ExprType::Ident: return Place{ExprType::Ident, target.name, {}, {}};
    case ExprType::Field: return Place{ExprType::Field, target.name, eval(target.child(0)), {}};
    case ExprType::Index: {
        rt::Dynamic object = eval(target.child(0));
        rt::Dynamic index = eval(target.child(1));
        return Place{ExprType::Index, {}, std::move(object), std::move(index)};
    }
    default: invalidOp("=");
    }
}

rt::Dynamic Interp::read(const Place& p) {
    switch (p.kind) {
    case ExprType::Ident: return resolve(p.name);
    case ExprType::Field: return get(p.object, p.name);
    default: break;
    }
    if (rt::Array* a = p.object.asArray()) {
        if (!p.index.isNumber()) invalidOp("[]");
        const double i = p.index.asFloat();
        // The range is tested as a double because converting an out-of-range or NaN value to
        // size_t is undefined. A fraction is cut off, so 1.9 reads element 1, while -0.5, NaN and
        // anything past the end give null.
        return i >= 0 && i < static_cast<double>(a->items.size()) ? a->items[static_cast<size_t>(i)] : rt::Dynamic();
    }
    if (rt::Map* m = p.object.asMap()) return m->get(p.index);
    invalidOp("[]");
}

void Interp::write(const Place& p, const rt::Dynamic& value) {
    switch (p.kind) {
    case ExprType::Ident: {
        const rt::Dynamic key(p.name);
        // A declared local takes the write. Any other name goes to variables, where it outlives
        // the next execute.
        if (locals->exists(key)) locals->set(key, value);
        else variables->set(key, value);
        return;
    }
    case ExprType::Field: set(p.object, p.name, value); return;
    default: break;
    }
    if (rt::Array* a = p.object.asArray()) {
        if (!p.index.isNumber()) invalidOp("[]");
        const double i = p.index.asFloat();
        // Written as a negation so that NaN is refused together with negative numbers. Unlike
        // reading, writing outside the start is an error.
        if (!(i >= 0)) invalidOp("[]");
        // A list of 3 items accepts indexes up to 65538 and refuses 65539. This also stops
        // infinity before the cast below.
        if (i >= static_cast<double>(a->items.size()) + kMaxListGrowth) throw ScriptError::make(ErrorKind::TooLong);
        a->set(static_cast<int32_t>(i), value);
        return;
    }
    if (rt::Map* m = p.object.asMap()) {
        m->set(p.index, value);
        return;
    }
    invalidOp("[]");
}

// Tries Int, then number, then string rules, and a pair that fits none breaks out to the error at
// the end. Since the tree groups to the left, 1 + 2 + "a" gives "3a".
rt::Dynamic Interp::arithmetic(Op op, const rt::Dynamic& a, const rt::Dynamic& b) {
    const bool ints = a.isInt() && b.isInt();
    const bool numbers = a.isNumber() && b.isNumber();
    switch (op) {
    case Op::Add:
        if (ints) return rt::Dynamic(wrap(int64_t(a.asInt()) + b.asInt()));
        if (numbers) return rt::Dynamic(a.asFloat() + b.asFloat());
        if (a.isString() || b.isString()) {
            std::string out;
            // Both operands go into one buffer, so the length limit covers the joined text.
            appendText(out, a, kMaxTextLength, 0);
            appendText(out, b, kMaxTextLength, 0);
            return rt::Dynamic(std::move(out));
        }
        break;
    case Op::Sub:
        if (ints) return rt::Dynamic(wrap(int64_t(a.asInt()) - b.asInt()));
        if (numbers) return rt::Dynamic(a.asFloat() - b.asFloat());
        break;
    case Op::Mul:
        if (ints) return rt::Dynamic(wrap(int64_t(a.asInt()) * b.asInt()));
        if (numbers) return rt::Dynamic(a.asFloat() * b.asFloat());
        break;
    case Op::Div:
        // No Int case: 7 / 2 is 3.5, and dividing by zero follows floating point and gives an
        // infinity or NaN rather than an error.
        if (numbers) return rt::Dynamic(a.asFloat() / b.asFloat());
        break;
    case Op::Mod:
        if (ints) {
            // Tested ahead of imod so that the failure is a ScriptError, which eval can give a
            // position, while keeping the runtime's wording.
            if (b.asInt() == 0) throw ScriptError::make(ErrorKind::Custom, rt::Dynamic(rt::ModByZeroError().what()));
            return rt::Dynamic(rt::imod(a.asInt(), b.asInt()));
        }
        if (numbers) return rt::Dynamic(rt::fmod(a.asFloat(), b.asFloat()));
        break;
    case Op::Shl:
    case Op::Shr:
    case Op::UShr:
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor: {
        if (!numbers) break;
        const int32_t x = a.asInt(), y = b.asInt();
        const uint32_t ux = static_cast<uint32_t>(x);
        // Only the low five bits count, since C++ leaves shifts by 32 or more undefined: 1 << 33
        // is 2. ">>>" shifts the unsigned copy, so -1 >>> 28 is 15.
        const int shift = y & 31;
        switch (op) {
        case Op::Shl: return rt::Dynamic(static_cast<int32_t>(ux << shift));
        case Op::Shr: return rt::Dynamic(x >> shift);
        case Op::UShr: return rt::Dynamic(static_cast<int32_t>(ux >> shift));
        case Op::BitAnd: return rt::Dynamic(x & y);
        case Op::BitOr: return rt::Dynamic(x | y);
        default: return rt::Dynamic(x ^ y);
        }
    }
    case Op::Eq: return rt::Dynamic(a == b);
    case Op::Ne: return rt::Dynamic(a != b);
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        int order;
        if (numbers) {
            const double x = a.asFloat(), y = b.asFloat();
            // Makes all four comparisons false for NaN. Without it the order would come out as 0
            // and "<=" would be true.
            if (x != x || y != y) return rt::Dynamic(false);
            order = x < y ? -1 : x > y ? 1 : 0;
        } else if (a.isString() && b.isString()) {
            // Strings compare as text even when they hold digits, so "10" < "9" is true.
            const int c = a.asString().compare(b.asString());
            order = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            break;
        }
        switch (op) {
        case Op::Lt: return rt::Dynamic(order < 0);
        case Op::Le: return rt::Dynamic(order <= 0);
        case Op::Gt: return rt::Dynamic(order > 0);
        default: return rt::Dynamic(order >= 0);
        }
    }
    default: break;
    }
    // For "+=" the caller passes the compound operator, so the error names "+".
    invalidOp(opText(op));
}

rt::Dynamic Interp::binop(const Expr& e) {
    switch (e.op) {
    // The right side runs only if the left one is true. The result is a Bool, not the operand's
    // own value.
    case Op::BoolAnd: return rt::Dynamic(truthy(eval(e.child(0))) && truthy(eval(e.child(1))));
    case Op::BoolOr: return rt::Dynamic(truthy(eval(e.child(0))) || truthy(eval(e.child(1))));
    case Op::Assign: {
        // The target is settled before the right side runs: with i at 0, "a[i] = (i = 2)" writes
        // a[0].
        Place p = place(e.child(0));
        rt::Dynamic v = eval(e.child(1));
        write(p, v);
        return v;
    }
    case Op::AssignOp: {
        // The old value is read through the same place, so "x += 1" fails on an unknown x where "x
        // = 1" would create it.
        Place p = place(e.child(0));
        rt::Dynamic v = arithmetic(e.compound, read(p), eval(e.child(1)));
        write(p, v);
        return v;
    }
    default: {
        // Two statements fix the order left to right, which C++ would not promise for two
        // arguments of one call.
        rt::Dynamic a = eval(e.child(0));
        rt::Dynamic b = eval(e.child(1));
        return arithmetic(e.op, a, b);
    }
    }
}

rt::Dynamic Interp::unop(const Expr& e) {
    switch (e.op) {
    case Op::Not: return rt::Dynamic(!truthy(eval(e.child(0))));
    case Op::Neg: {
        rt::Dynamic v = eval(e.child(0));
        // Negated in 64 bits because -2147483648 has no positive Int. It wraps back to itself.
        if (v.isInt()) return rt::Dynamic(wrap(-int64_t(v.asInt())));
        if (v.isFloat()) return rt::Dynamic(-v.asFloat());
        invalidOp("-");
    }
    case Op::BitNot: {
        rt::Dynamic v = eval(e.child(0));
        if (!v.isNumber()) invalidOp("~");
        return rt::Dynamic(~v.asInt());
    }
    case Op::Incr:
    case Op::Decr: {
        Place p = place(e.child(0));
        rt::Dynamic old = read(p);
        const int step = e.op == Op::Incr ? 1 : -1;
        rt::Dynamic now;
        if (old.isInt()) now = rt::Dynamic(wrap(int64_t(old.asInt()) + step));
        else if (old.isFloat()) now = rt::Dynamic(old.asFloat() + step);
        else invalidOp(opText(e.op));
        write(p, now);
        // With x at 5, x++ yields 5 and ++x yields 6, and both leave 6 stored.
        return e.prefix ? now : old;
    }
    default: invalidOp(opText(e.op));
    }
}

PX_REGISTER(Interp, "platform.expr.Interp") {
    r.field("locals", &Interp::locals);
    r.field("variables", &Interp::variables);
    r.method("expr", &Interp::expr);
    r.method("execute", &Interp::execute);
    r.method("get", &Interp::get);
    r.method("set", &Interp::set);
    r.method("dispose", &Interp::dispose);
}

} // namespace platform::expr
