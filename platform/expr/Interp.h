#pragma once
// The expression engine's interpreter: walks an Expr tree over the
// runtime's dynamic values, with the runtime's number and text rules
// (Int arithmetic wraps at 32 bits, "/" gives a Float, Int "%" keeps the
// dividend's sign, "+" with a string joins texts).
//
// Names resolve from `locals` (what "var" declares) and then `variables`
// (what the host registers); assigning to a name found in neither puts it
// in `variables`. Fields are read and written through get and set, which
// use plain field access here; a subclass may choose another access (the
// debugger console's runs the classes' accessors). Every failure of the
// engine is a ScriptError; exceptions of called functions pass through.
#include "platform/expr/Expr.h"
#include "runtime/Reflect.h"

#include <string>
#include <vector>

namespace platform::expr {

class Interp : public rt::Object {
    PX_CLASS(Interp, rt::Object)
public:
    // Texts the interpreter makes ("+" with a string) stop here, so a
    // few doubling commands cannot take all memory; so does a list grown
    // by writing far past its end.
    static constexpr size_t kMaxTextLength = 1 << 20;
    static constexpr int32_t kMaxListGrowth = 1 << 16;

    Interp();
    ~Interp() override;

    rt::Ref<rt::Map> locals;    // name -> value, string keys
    rt::Ref<rt::Map> variables; // name -> value, string keys

    // Evaluates with the names as they are (declarations stay for the next).
    rt::Dynamic expr(const rt::Ref<Expr>& e);
    // Evaluates with no locals left from before.
    rt::Dynamic execute(const rt::Ref<Expr>& e);

    // Raise EInvalidAccess(field) on a null object; set returns the value.
    virtual rt::Dynamic get(const rt::Dynamic& object, const std::string& field);
    virtual rt::Dynamic set(const rt::Dynamic& object, const std::string& field, const rt::Dynamic& value);

    // Empties every list and object the commands made and both name
    // tables. Commands can tie lists and objects into rings (o.self = o)
    // that reference counting alone never frees; this lets them go.
    void dispose();

private:
    struct Place;
    rt::Dynamic eval(const Expr& e);
    rt::Dynamic evalNode(const Expr& e);
    rt::Dynamic resolve(const std::string& name);
    rt::Dynamic callExpr(const Expr& e);
    rt::Dynamic binop(const Expr& e);
    rt::Dynamic unop(const Expr& e);
    Place place(const Expr& target);
    rt::Dynamic read(const Place& p);
    void write(const Place& p, const rt::Dynamic& value);
    rt::Dynamic arithmetic(Op op, const rt::Dynamic& a, const rt::Dynamic& b);
    void remember(const rt::Object* container);

    std::vector<rt::Weak<rt::Object>> made_;
    size_t pruneAt_ = 64;
};

// The text form of a value as "+" joins it (the runtime's text rules),
// refusing with ETooLong past maxLength bytes or past the engine's nesting
// depth (a list that holds itself would have no end).
std::string textOf(const rt::Dynamic& value, size_t maxLength = Interp::kMaxTextLength);

} // namespace platform::expr
