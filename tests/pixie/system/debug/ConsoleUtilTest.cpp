// The console's scripting core: commands in one lasting interpreter,
// property access through the classes' accessors, registration, field
// lists for completion, and what happens before init.
#include "pixie/SpriteFixture.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "platform/expr/ScriptError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::expr::ScriptError;

namespace {

// Fields named to show how accessor names fold into the names of fields.
class FieldNames : public rt::Object {
    // Sets the naming cases side by side: x has both a field and a getter, z has accessors but no
    // field, count is a static getter without a field, and _y and Alpha test the sort.
    PX_CLASS(FieldNames, rt::Object)
public:
    int x = 0;
    int _y = 0;
    int Alpha = 0;
    int get_x() { return x; }
    int get_z() { return 0; }
    int set_z(int v) { return v; }
    static int shared;
    // Registered like shared, yet the class's field list must leave it out.
    static int __constructs__;
    static int get_count() { return 0; }
};
int FieldNames::shared = 0;
int FieldNames::__constructs__ = 0;

} // namespace

// Alpha is registered after _y and the accessors, so the sorted list the test expects cannot come
// from the order of registration.
PX_REGISTER(FieldNames, "tests.console.FieldNames") {
    r.field("x", &FieldNames::x);
    r.field("_y", &FieldNames::_y);
    r.method("get_x", &FieldNames::get_x);
    r.method("get_z", &FieldNames::get_z);
    r.method("set_z", &FieldNames::set_z);
    r.field("Alpha", &FieldNames::Alpha);
    r.staticField("shared", &FieldNames::shared);
    r.staticField("__constructs__", &FieldNames::__constructs__);
    r.staticMethod("get_count", &FieldNames::get_count);
}

namespace {

// Turns every element into its text, so a list of mixed values compares with plain strings: {1,
// "two"} gives "1" and "two".
std::vector<std::string> texts(const rt::Ref<rt::Array>& list) {
    std::vector<std::string> out;
    for (const rt::Dynamic& d : list->items) out.push_back(d.toString());
    return out;
}

class ConsoleUtilTest : public pixietest::SpriteFixture {
protected:
    void SetUp() override {
        pixietest::SpriteFixture::SetUp();
        // Parser and interpreter are statics that outlive a test. Clearing them here gives each
        // test an uninitialised console, which the test of the calls before init relies on.
        reset();
    }
    void TearDown() override {
        reset();
        pixietest::SpriteFixture::TearDown();
    }
    static void reset() {
        ConsoleUtil::parser = nullptr;
        ConsoleUtil::interp = nullptr;
    }
    // Runs a command that must fail and hands back its error for closer checks. Another kind of
    // exception is not caught here and ends the test.
    static ScriptError failure(const std::string& command) {
        try {
            ConsoleUtil::runCommand(command);
        } catch (const ScriptError& err) {
            return err;
        }
        ADD_FAILURE() << command << " raised nothing";
        // ADD_FAILURE does not leave the function, so a value is still needed. This one has a kind
        // of its own, so the caller's comparison fails too instead of crashing.
        return ScriptError::make(platform::expr::ErrorKind::Custom, rt::Dynamic("none"));
    }
};

TEST_F(ConsoleUtilTest, CommandsRunInOneInterpreterThatKeepsWhatTheyDeclare) {
    ConsoleUtil::init();
    EXPECT_EQ(ConsoleUtil::runCommand("1 + 2;"), rt::Dynamic(3));
    EXPECT_EQ(ConsoleUtil::runCommand("1 + 2"), rt::Dynamic(3));
    // The console drops one trailing semicolon; the parser takes one more, not two.
    EXPECT_EQ(ConsoleUtil::runCommand("1 + 2;;"), rt::Dynamic(3));
    // Three semicolons: the console drops one, the parser takes one, and the third is the
    // unexpected token.
    EXPECT_EQ(failure("1 + 2;;;").constructorName(), "EUnexpected");

    ConsoleUtil::runCommand("var a = 2");
    EXPECT_EQ(ConsoleUtil::runCommand("a * 3"), rt::Dynamic(6));
    ConsoleUtil::registerObject("b", rt::newAnon({{"k", 1}}));
    // The undeclared start matters here: the list holds exactly the variable declared by a command
    // and the registered object, so it is read before o, n and z exist.
    EXPECT_EQ(texts(ConsoleUtil::interp->getGlobals()), (std::vector<std::string>{"a", "b"}));

    ConsoleUtil::runCommand("var o = {\"k\": 5}");
    EXPECT_EQ(ConsoleUtil::runCommand("o.k"), rt::Dynamic(5));
    EXPECT_NO_THROW(ConsoleUtil::runCommand("var n:Int = 3"));
    // Parsing and running as two steps reach the same interpreter: n is 3 and a is still 2, which
    // gives 5.
    EXPECT_EQ(ConsoleUtil::runExpr(ConsoleUtil::parseCommand("n + a;")), rt::Dynamic(5));

    // Parse errors reach the caller as the engine's errors.
    EXPECT_EQ(failure("o.").constructorName(), "EUnexpected");
    ScriptError nullField = failure("var z = null; z.alpha");
    EXPECT_EQ(nullField.constructorName(), "EInvalidAccess");
    // The payload names the field that was asked for, not the variable that was null.
    EXPECT_EQ(nullField.payload(), rt::Dynamic("alpha"));

    // The interpreter is the registered class by its name.
    EXPECT_EQ(ConsoleUtil::interp->getClass().name(), "pixie.system.debug.console._ConsoleUtil.Interp");
    EXPECT_EQ(texts(ConsoleUtil::interp->toArray(rt::newArray({1, "two"}))), (std::vector<std::string>{"1", "two"}));
}

TEST_F(ConsoleUtilTest, FieldWritesRunTheClassesSettersWhereTheBaseInterpreterStores) {
    ConsoleUtil::init();
    auto sprite = rt::make<PxSprite>();
    ConsoleUtil::registerObject("s", rt::Dynamic(sprite));
    // The assignment yields the value written, 2, while the next read gives 1.0, because the
    // setter limited what the sprite stores.
    EXPECT_EQ(ConsoleUtil::runCommand("s.alpha = 2"), rt::Dynamic(2));
    EXPECT_EQ(ConsoleUtil::runCommand("s.alpha"), rt::Dynamic(1.0));

    // The base interpreter gets the same sprite and the same parsed command, so the only
    // difference is how the field is written: here alpha keeps the 2 that the setter would have
    // limited.
    platform::expr::Interp plain;
    plain.variables->set(rt::Dynamic("s"), rt::Dynamic(sprite));
    plain.expr(ConsoleUtil::parseCommand("s.alpha = 2"));
    EXPECT_EQ(sprite->alpha, 2);

    // A field the class does not have cannot be written.
    EXPECT_EQ(failure("s.noSuchField = 1").constructorName(), "EInvalidAccess");
}

TEST_F(ConsoleUtilTest, OnlyObjectsAndFunctionsAreRegistered) {
    ConsoleUtil::init();
    // Looks in the variable table itself, since reading a value could not tell a name registered
    // as null from one that was refused.
    auto has = [](const char* name) { return ConsoleUtil::interp->variables->exists(rt::Dynamic(name)); };
    ConsoleUtil::registerObject("number", rt::Dynamic(3));
    ConsoleUtil::registerObject("text", rt::Dynamic("t"));
    ConsoleUtil::registerObject("flag", rt::Dynamic(true));
    ConsoleUtil::registerObject("none", rt::Dynamic());
    ConsoleUtil::registerObject("cls", rt::Dynamic::fromClass(&PxSprite::staticClass()));
    ConsoleUtil::registerObject("list", rt::newArray({1}));
    // Returns the number of its arguments, so the call fn(1, 2, 3) below proves both that the
    // function is reachable and that all three arguments arrive.
    auto fn = rt::Dynamic(rt::makeFunction([](rt::Args a) { return rt::Dynamic(static_cast<int>(a.size())); }));
    // The same function value goes through both calls: registerObject refuses it and
    // registerFunction takes it. The plain object given to registerFunction is refused in turn.
    ConsoleUtil::registerObject("fnAsObject", fn);
    ConsoleUtil::registerFunction("fn", fn);
    ConsoleUtil::registerFunction("notFn", rt::newAnon());
    EXPECT_FALSE(has("number"));
    EXPECT_FALSE(has("text"));
    EXPECT_FALSE(has("flag"));
    EXPECT_TRUE(has("none"));
    EXPECT_TRUE(ConsoleUtil::interp->variables->get(rt::Dynamic("none")).isNull());
    EXPECT_TRUE(has("cls"));
    EXPECT_TRUE(has("list"));
    EXPECT_FALSE(has("fnAsObject"));
    EXPECT_TRUE(has("fn"));
    EXPECT_FALSE(has("notFn"));
    EXPECT_EQ(ConsoleUtil::runCommand("fn(1, 2, 3)"), rt::Dynamic(3));
    EXPECT_EQ(ConsoleUtil::runCommand("none == null"), rt::Dynamic(true));
}

TEST_F(ConsoleUtilTest, FieldListsFoldAccessorsIntoTheirFieldsAndPutUnderscoresLast) {
    auto object = rt::make<FieldNames>();
    // x and get_x give one entry, and get_z and set_z give one z though no such field exists.
    // Plain character order would put _y before x, so its last place shows the separate rule for
    // underscores.
    EXPECT_EQ(texts(ConsoleUtil::getFields(rt::Dynamic(object))), (std::vector<std::string>{"Alpha", "x", "z", "_y"}));
    // A class value lists the statics instead of the instance's fields, with get_count shown as
    // count.
    EXPECT_EQ(texts(ConsoleUtil::getFields(rt::Dynamic::fromClass(&FieldNames::staticClass()))),
              (std::vector<std::string>{"count", "shared"}));
    // Chosen: a value without a class lists nothing; nor do plain values.
    EXPECT_TRUE(ConsoleUtil::getFields(rt::newAnon({{"k", 1}}))->items.empty());
    EXPECT_TRUE(ConsoleUtil::getFields(rt::Dynamic(5))->items.empty());
    EXPECT_TRUE(ConsoleUtil::getFields(rt::Dynamic())->items.empty());

    // A real class: alpha once (its set_alpha folded in), and no accessor names.
    std::vector<std::string> sprite = texts(ConsoleUtil::getFields(rt::Dynamic(rt::make<PxSprite>())));
    EXPECT_EQ(std::count(sprite.begin(), sprite.end(), "alpha"), 1);
    EXPECT_EQ(std::count(sprite.begin(), sprite.end(), "set_alpha"), 0);
}

TEST_F(ConsoleUtilTest, BeforeInitTheOperationsThatNeedTheEngineSaySo) {
    // True only if the call throws an rt::Error whose message mentions ConsoleUtil.init. A call
    // that throws nothing, or an rt::Error with another message, gives false.
    auto names = [](std::function<void()> f) {
        try {
            f();
        } catch (const rt::Error& e) {
            return std::string(e.what()).find("ConsoleUtil.init") != std::string::npos;
        }
        return false;
    };
    EXPECT_TRUE(names([] { ConsoleUtil::parseCommand("1"); }));
    EXPECT_TRUE(names([] { ConsoleUtil::runCommand("1"); }));
    // The null expression must not matter, as the missing interpreter has to be reported first.
    EXPECT_TRUE(names([] { ConsoleUtil::runExpr(nullptr); }));
    EXPECT_TRUE(names([] { ConsoleUtil::registerObject("o", rt::newAnon()); }));
    EXPECT_TRUE(names([] { ConsoleUtil::registerFunction("f", rt::Dynamic(rt::makeFunction([](rt::Args) {
                                                             return rt::Dynamic();
                                                         }))); }));
    // What needs neither still works.
    EXPECT_NO_THROW(ConsoleUtil::registerObject("n", rt::Dynamic(1)));
    EXPECT_EQ(texts(ConsoleUtil::sortFields(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{"b", "_a", "A"}))),
              (std::vector<std::string>{"A", "b", "_a"}));
}

} // namespace
