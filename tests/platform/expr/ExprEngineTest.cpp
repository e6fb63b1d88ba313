// The expression engine on its own: what texts parse to, what they evaluate
// to under the runtime's number and text rules, and how it fails.
#include "platform/expr/Interp.h"
#include "platform/expr/Parser.h"
#include "platform/expr/ScriptError.h"
#include "runtime/Callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::expr::Interp;
using platform::expr::Parser;
using platform::expr::ScriptError;

namespace {

// A class with a plain field, a clamping property and a method.
class Gauge : public rt::Object {
    PX_CLASS(Gauge, rt::Object)
public:
    // The test reads this directly after a script has written it, so the storage must stay visible
    // and not be reachable through the setter alone.
    double level = 0;
    int bumps = 0;
    // Values above 5 are stored and returned as 5, so 9 gives 5. A write that goes round this
    // setter leaves 9 in level, and a test below uses that difference to tell the two paths apart.
    double set_level(double v) { return level = v > 5 ? 5 : v; }
    // The result is the running total after the addition: from 0, bump(2) gives 2 and bump(3) then
    // gives 5.
    int bump(int by) { return bumps += by; }
};

} // namespace

// Scripts reach the members by the names given here, not by the C++ names. level is registered as
// a property with set_level in its setter slot, while bumps goes in as a plain field.
PX_REGISTER(Gauge, "tests.expr.Gauge") {
    r.property("level", &Gauge::level, nullptr, &Gauge::set_level);
    r.field("bumps", &Gauge::bumps);
    r.method("bump", &Gauge::bump);
}

namespace {

// One parser paired with one interpreter. The interpreter keeps its names between calls of run, so
// a test that wants a clean start makes a new Engine.
struct Engine {
    rt::Ref<Parser> parser = rt::make<Parser>();
    rt::Ref<Interp> interp = rt::make<Interp>();
    Engine() {
        parser->allowJSON = true;
        parser->allowTypes = true;
    }
    // Parsing and evaluation both happen inside this call, so a ScriptError caught around it can
    // come from either step.
    rt::Dynamic run(const std::string& text) { return interp->expr(parser->parseString(text)); }
};

// Runs the text and gives the engine error it raised.
ScriptError failure(const std::string& text, bool json = true, bool types = true) {
    Engine e;
    // These replace the settings the Engine constructor turned on, and must be made before run,
    // which parses at once.
    e.parser->allowJSON = json;
    e.parser->allowTypes = types;
    try {
        e.run(text);
    } catch (const ScriptError& err) {
        // Some texts tie rings (o.self = o) before they fail.
        e.interp->dispose();
        return err;
    }
    // The path without an error needs the same clean-up, since a text may tie a ring and still
    // succeed.
    e.interp->dispose();
    // ADD_FAILURE is used because the fatal gtest macros return void and this function must return
    // an error value. The caller goes on with the placeholder below, whose payload "none" matches
    // no expected one.
    ADD_FAILURE() << text << " raised nothing";
    return ScriptError::make(platform::expr::ErrorKind::Custom, rt::Dynamic("none"));
}

} // namespace

// Each row gives a text and the value it must produce, and both the kind and the value of the
// result are compared.
TEST(ExprEngine, OperatorsFollowTheRuntimeNumberAndTextRules) {
    struct Case {
        const char* text;
        rt::Dynamic expected;
    };
    // Some rows worked out: 65536 * 65536 is 2 to the 32nd and wraps to 0 in 32 bits; -1 >>> 28
    // keeps the top four of 32 set bits, 15; 1 << 33 uses the count modulo 32, so it is 1 << 1. In
    // 6 & 3 | 8 ^ 1 the & gives 2, and the rest is 11 whichever operator goes first. Division
    // gives a float even when it comes out even, and 1 as a condition does not count as true.
    const Case cases[] = {
        {"1 + 2", 3},
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"7 / 2", 3.5},
        {"6 / 3", 2.0},
        {"-7 % 3", -1},
        {"7.5 % 2", 1.5},
        {"2147483647 + 1", static_cast<int>(-2147483648LL)},
        {"65536 * 65536", 0},
        {"0xFFFFFFFF", -1},
        {"3000000000", 3000000000.0},
        {"1.5e2", 150.0},
        {".5", 0.5},
        {"-1 >>> 28", 15},
        {"-16 >> 2", -4},
        {"1 << 33", 2},
        {"6 & 3 | 8 ^ 1", 11},
        {"~0", -1},
        {"'a' + 1", "a1"},
        {"1.5 + 'b'", "1.5b"},
        {"'x' + null + true", "xnulltrue"},
        {"'' + [1, [2, 'c']]", "[1,[2,c]]"},
        {"'' + {a: 1, b: {}}", "{ a : 1, b : {} }"},
        {"\"\\x41\\u00e9\\t\"", "A\xC3\xA9\t"},
        {"1 == 1.0", true},
        {"null == 0", false},
        {"'b' > 'a'", true},
        {"2 <= 1", false},
        {"true && !false", true},
        {"false || 1", false},
        {"true ? 'y' : 'n'", "y"},
        {"1 ? 'y' : 'n'", "n"},
        {"[1, 2, 3].length + 'abc'.length", 6},
        {"[10, 20][1]", 20},
        {"[10, 20][5]", rt::Dynamic()},
        {"{k: 5}.k", 5},
        {"{k: 5}.missing", rt::Dynamic()},
        {"", rt::Dynamic()},
        {"// just a note", rt::Dynamic()},
        {"1 /* two */ + 2", 3},
    };
    for (const Case& c : cases) {
        // A new engine for each row keeps names and state of one text from reaching the next.
        Engine e;
        rt::Dynamic got;
        ASSERT_NO_THROW(got = e.run(c.text)) << c.text;
        // The kind is checked on its own so that an int 2 for 6 / 3 is reported even if it
        // compares equal to 2.0.
        EXPECT_EQ(got.kind(), c.expected.kind()) << c.text << " gave " << got.toString();
        EXPECT_EQ(got, c.expected) << c.text << " gave " << got.toString();
    }
}

// The steps share one engine and build on each other: a and fresh carry their values from line to
// line, so moving a step changes what the later ones expect.
TEST(ExprEngine, DeclarationsAndAssignmentsKeepTheirNamesBetweenEvaluations) {
    Engine e;
    EXPECT_TRUE(e.run("var a = 2").isNull());
    EXPECT_EQ(e.run("a * 3"), rt::Dynamic(6));
    EXPECT_TRUE(e.interp->locals->exists(rt::Dynamic("a")));

    // Assigning a name declared nowhere makes a variable, not a local.
    EXPECT_EQ(e.run("fresh = 4; fresh + a"), rt::Dynamic(6));
    EXPECT_TRUE(e.interp->variables->exists(rt::Dynamic("fresh")));
    EXPECT_FALSE(e.interp->locals->exists(rt::Dynamic("fresh")));

    // Compound forms read and write the same place once; postfix gives the old value.
    EXPECT_EQ(e.run("a += 3; a++"), rt::Dynamic(5));
    // a was 2, += made it 5, and a++ returned 5 but left 6, so the prefix form now yields 5.
    EXPECT_EQ(e.run("--a"), rt::Dynamic(5));
    EXPECT_EQ(e.run("var o = {\"k\": 5}; o.k *= 2; o.k"), rt::Dynamic(10));
    // l[0] goes from 1 to 2. Writing index 3 of a one-element array stretches it to length 4 and
    // fills the gap with null, which is what l[2] shows.
    EXPECT_EQ(e.run("var l = [1]; l[0] += 1; l[3] = 9; [l.length, l[0], l[2]] + ''"), rt::Dynamic("[4,2,null]"));
    // The run >>= has to be read as two closing brackets of the nested type followed by an
    // assignment.
    EXPECT_EQ(e.run("var n:Int = 3; var m:Array<Map<String, Int>>= null; n"), rt::Dynamic(3));

    // execute starts from no locals; the variables stay.
    EXPECT_THROW(e.interp->execute(e.parser->parseString("a")), ScriptError);
    EXPECT_EQ(e.interp->execute(e.parser->parseString("fresh")), rt::Dynamic(4));
}

TEST(ExprEngine, FieldsAndCallsReachRegisteredClassesThroughPlainAccess) {
    Engine e;
    // The test keeps its own reference to the object it hands to the script, so it can look at the
    // native field afterwards.
    auto gauge = rt::make<Gauge>();
    e.interp->variables->set(rt::Dynamic("g"), rt::Dynamic(gauge));
    // The lambda takes two arguments without checking how many came; the script below passes
    // exactly two.
    e.interp->variables->set(rt::Dynamic("add"), rt::Dynamic(rt::makeFunction([](rt::Args a) {
        return rt::Dynamic(a[0].asInt() + a[1].asInt());
    })));

    EXPECT_EQ(e.run("add(2, 3)"), rt::Dynamic(5));
    // A sequence gives the value of its last statement, here the total 2 + 3.
    EXPECT_EQ(e.run("g.bump(2); g.bump(3)"), rt::Dynamic(5));
    // The base interpreter writes the storage: the clamping setter does not run.
    EXPECT_EQ(e.run("g.level = 9"), rt::Dynamic(9));
    // 5 here would mean that set_level had run.
    EXPECT_EQ(gauge->level, 9);

    // A called function's own exception passes through as it is.
    e.interp->variables->set(rt::Dynamic("boom"), rt::Dynamic(rt::makeFunction([](rt::Args) -> rt::Dynamic {
        throw rt::Error("boom");
    })));
    // ScriptError is caught ahead of rt::Error, so a replaced error is still recognised if the one
    // type derives from the other.
    try {
        e.run("boom()");
        ADD_FAILURE() << "no exception";
    } catch (const ScriptError&) {
        ADD_FAILURE() << "the call's error was replaced";
    } catch (const rt::Error& err) {
        EXPECT_STREQ(err.what(), "boom");
    }
}

TEST(ExprEngine, FailuresAreValuesOfTheEnginesEnumeration) {
    // The two switches default to on, so a row names them only when it turns one off.
    struct Case {
        const char* text;
        const char* constructor;
        rt::Dynamic payload;
        bool json = true, types = true;
    };
    // An EInvalidChar payload is the character code: 35 is # and 113 is q. EUnexpected carries the
    // offending token as written, quotes included for "k", or <eof> when the text ran out. In the
    // last row one > closes Array<Int, and the second is left over and reported.
    const Case cases[] = {
        {"1 +", "EUnexpected", "<eof>"},
        {"1;;", "EUnexpected", ";"},
        {"(1", "EUnexpected", "<eof>"},
        {"'abc", "EUnterminatedString", {}},
        {"1 /* no end", "EUnterminatedComment", {}},
        {"1 # 2", "EInvalidChar", 35},
        {"'\\q'", "EInvalidChar", 113},
        {"foo + 1", "EUnknownVariable", "foo"},
        {"null.alpha", "EInvalidAccess", "alpha"},
        {"var o = null; o.x = 1", "EInvalidAccess", "x"},
        {"1 - 'a'", "EInvalidOp", "-"},
        {"-'a'", "EInvalidOp", "-"},
        {"1 = 2", "EInvalidOp", "="},
        {"'s'[0]", "EInvalidOp", "[]"},
        {"1 % 0", "ECustom", "Mod by 0 Error."},
        {"(1)(2)", "ECustom", "Call on a value that is not a function"},
        {"{\"k\": 1}", "EUnexpected", "\"k\"", false},
        {"var n:Int = 3", "EUnexpected", ":", true, false},
        {"var m:Array<Int>> = 1", "EUnexpected", ">"},
    };
    for (const Case& c : cases) {
        ScriptError err = failure(c.text, c.json, c.types);
        EXPECT_EQ(err.constructorName(), c.constructor) << c.text << ": " << err.what();
        EXPECT_EQ(err.payload(), c.payload) << c.text << ": " << err.what();
        // The type is compared by address, so errors must point at the one definition that
        // errorDef returns.
        EXPECT_EQ(err.value->type, &platform::expr::errorDef()) << c.text;
    }
    EXPECT_EQ(rt::findEnum("platform.expr.ErrorDef"), &platform::expr::errorDef());

    // The error says where: the innermost expression that failed.
    ScriptError at = failure("1 + null.x");
    // In "1 + null.x" the access starts at the n, offset 4, and ends after the x, offset 10, so
    // pmax is one past the last character. The whole sum would have started at 0.
    EXPECT_EQ(at.pmin, 4);
    EXPECT_EQ(at.pmax, 10);
    EXPECT_STREQ(at.what(), "Invalid access to field x");
}

TEST(ExprEngine, NestingAndLengthHaveFixedBoundsInsteadOfExhaustingTheStack) {
    // Built by appending: the texts are long, and nothing here is the point but their shape.
    auto repeat = [](std::string_view piece, size_t times, std::string_view tail = "") {
        std::string out;
        for (size_t i = 0; i < times; ++i) out.append(piece);
        out.append(tail);
        return out;
    };
    // Fifty levels past the limit, so the outcome does not hang on how the parser counts the first
    // or last level.
    const size_t deep = Parser::kMaxDepth + 50;
    std::string parens = repeat("(", deep, "1");
    // The brackets are closed properly, which leaves depth as the one thing wrong with this text.
    parens.append(deep, ')');
    // The rows nest in different ways: brackets, a chain of sums, prefix signs, open arrays,
    // chained assignments and type parameters. The two built from kMaxTextLength are exactly that
    // long, so they pass the length check and must be stopped by depth.
    const std::vector<std::string> texts = {
        parens,
        repeat("1+", deep, "1"),
        repeat("-", Parser::kMaxTextLength - 1, "1"),
        repeat("[", Parser::kMaxTextLength),
        repeat("a=", deep, "1"),
        repeat("A<", deep).insert(0, "var t:"),
    };
    for (const std::string& text : texts) {
        Engine e;
        try {
            e.run(text);
            // The texts can be as long as the parser accepts, so messages show their first 40
            // characters.
            ADD_FAILURE() << text.substr(0, 40) << " was accepted";
        } catch (const ScriptError& err) {
            EXPECT_EQ(err.constructorName(), "ETooDeep") << text.substr(0, 40) << ": " << err.what();
        }
    }
    // One blank more than allowed: there is no nesting here, so length alone must stop it.
    EXPECT_EQ(failure(repeat(" ", Parser::kMaxTextLength + 1)).constructorName(), "ETooLong");

    // Well inside the bounds, nesting works.
    Engine e;
    // Three literal levels and three index steps cancel out and leave 7, inside 40 pairs of
    // parentheses.
    std::string nested = repeat("(", 40, "[[[7]]][0][0][0]");
    nested.append(40, ')');
    EXPECT_EQ(e.run(nested), rt::Dynamic(7));
}

TEST(ExprEngine, MadeTextsAreBoundedAndRingsCanBeLetGo) {
    std::string doubling = "var a = 'xxxxxxxxxxxxxxxx'";
    // Forty doublings would multiply the length by 2 to the 40th, so the bound has to act while
    // the text grows, before memory runs out.
    for (int i = 0; i < 40; ++i) doubling += "; a = a + a";
    EXPECT_EQ(failure(doubling).constructorName(), "ETooLong");
    // Filling the gap up to this index, as l[3] = 9 does above on a small scale, would take a
    // hundred million elements.
    EXPECT_EQ(failure("var l = []; l[100000000] = 1").constructorName(), "ETooLong");

    Engine e;
    // o refers to itself, and l holds both o and itself. The closing o hands the object back to
    // the test.
    rt::Dynamic ring = e.run("var o = {}; o.self = o; var l = [o]; l[1] = l; o");
    // Turning an object that contains itself into text has no natural end, so the length bound is
    // what stops it.
    EXPECT_EQ(failure("var o = {}; o.self = o; '' + o").constructorName(), "ETooLong");
    rt::Weak<rt::Object> weak(ring.asObject());
    // Without the test's own reference, what keeps the object alive is the interpreter's local and
    // the ring.
    ring = rt::Dynamic();
    ASSERT_TRUE(weak) << "the ring holds itself";
    // Emptying the locals would not be enough, since o.self still counts as a reference to o. The
    // links inside the ring have to be cut too.
    e.interp->dispose();
    EXPECT_FALSE(weak) << "dispose left the ring alive";
    EXPECT_EQ(e.interp->locals->size(), 0u);
}
