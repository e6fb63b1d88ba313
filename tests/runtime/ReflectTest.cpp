#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using rt::Dynamic;

namespace {

enum class Shade { LIGHT, DARK };
PX_ENUM_DECLARE(Shade)
PX_ENUM_DEFINE(Shade, "test.Shade", true, LIGHT, DARK)

class Base : public rt::Object {
    PX_CLASS(Base, rt::Object)
public:
    Base() = default;
    explicit Base(rt::EmptyInit) {}
    int id = 7;
    double x = 0;
    int setCalls = 0;
    static int counter;

    double get_x() { return x; }
    double set_x(double v) {
        ++setCalls;
        x = v < 0 ? 0 : v; // accessor clamps, the plain write does not
        return x;
    }
    int add(int a, int b) { return a + b; }
};
int Base::counter = 3;

class Middle : public Base {
    PX_CLASS(Middle, Base)
public:
    Middle() = default;
    explicit Middle(rt::EmptyInit e) : Base(e) {}
    std::string label = "mid";
    Shade shade = Shade::DARK;
};

class Leaf : public Middle {
    PX_CLASS(Leaf, Middle)
public:
    explicit Leaf(double start = 2.5, int count = 4) : start(start), count(count) {}
    explicit Leaf(rt::EmptyInit e) : Middle(e) {}
    double start = 0;
    int count = 0;
    rt::Ref<Leaf> next;
    double scale() const { return start * count; }
};

} // namespace

PX_REGISTER(Base, "test.pkg.Base") {
    r.field("id", &Base::id);
    r.property("x", &Base::x, &Base::get_x, &Base::set_x);
    r.staticField("counter", &Base::counter);
    r.method("add", &Base::add, {Dynamic(10)});
}
PX_REGISTER(Middle, "test.pkg.Middle") {
    r.field("label", &Middle::label);
    r.field("shade", &Middle::shade);
}
PX_REGISTER(Leaf, "test.pkg.Leaf") {
    r.field("start", &Leaf::start);
    r.field("count", &Leaf::count);
    r.field("next", &Leaf::next);
    r.method("scale", &Leaf::scale);
}

// Registers a member under a name its base already has: the subclass's
// member is the one reached by that name.
class Shadow : public Base {
    PX_CLASS(Shadow, Base)
public:
    Shadow() = default;
    explicit Shadow(rt::EmptyInit e) : Base(e) {}
    int ownId = 9;
};
PX_REGISTER(Shadow, "test.pkg.Shadow") { r.field("id", &Shadow::ownId); }

TEST(Reflect, PropertyWriteRunsAccessorAndFieldWriteDoesNot) {
    auto leaf = rt::make<Leaf>();
    ASSERT_TRUE(rt::setProperty(leaf.get(), "x", Dynamic(-5.0)));
    EXPECT_EQ(leaf->setCalls, 1);
    EXPECT_EQ(leaf->x, 0);
    ASSERT_TRUE(rt::setField(leaf.get(), "x", Dynamic(-5.0)));
    EXPECT_EQ(leaf->setCalls, 1);
    EXPECT_EQ(leaf->x, -5);
    EXPECT_EQ(rt::getProperty(leaf.get(), "x"), Dynamic(-5));
    // Accessors are methods too.
    EXPECT_EQ(rt::callMethod(leaf.get(), "set_x", {{Dynamic(3)}}), Dynamic(3.0));
}

// A call site keeps the member it found for the last class it met. Objects
// of other classes, anonymous objects, null and unknown names must come out
// exactly as lookups by text do, reads and both write paths alike.
TEST(Reflect, MemberSiteAgreesWithLookupByText) {
    const std::pair<const char*, Dynamic> cases[] = {
        {"x", Dynamic(-5.0)},   {"id", Dynamic(9.7)},   {"label", Dynamic("far")}, {"count", Dynamic(2)},
        {"counter", Dynamic(5)}, {"add", Dynamic(1)},   {"nope", Dynamic(1)},
    };
    // Alternating classes, so the site must notice each change.
    const std::function<Dynamic()> makers[] = {
        [] { return Dynamic(rt::make<Leaf>()); }, [] { return Dynamic(rt::make<Base>()); },
        [] { return Dynamic(rt::make<Leaf>()); }, [] { return Dynamic(rt::newAnon({{"x", Dynamic(1)}})); },
        [] { return Dynamic(); },                 [] { return Dynamic(rt::make<Middle>()); },
    };
    // Bound methods of two objects differ: compare their kind only.
    auto same = [](const Dynamic& a, const Dynamic& b) {
        return a.asFunction() && b.asFunction() ? true : a == b;
    };
    for (const auto& [name, value] : cases) {
        rt::MemberSite getSite(name), setSite(name), fieldSite(name);
        for (const auto& make : makers) {
            SCOPED_TRACE(std::string(name) + " on " + make().toString());
            const int before = Base::counter;
            Dynamic bySite = make(), byText = make();
            EXPECT_EQ(rt::setProperty(bySite, setSite, value), rt::setProperty(byText, name, value));
            EXPECT_TRUE(same(rt::getProperty(bySite, getSite), rt::getProperty(byText, name)));
            if (Base* b = dynamic_cast<Base*>(bySite.asObject())) {
                Base* t = static_cast<Base*>(byText.asObject());
                EXPECT_EQ(rt::setField(b, fieldSite, value), rt::setField(t, name, value));
                EXPECT_TRUE(same(rt::getField(b, fieldSite), rt::getField(t, name)));
                EXPECT_EQ(b->x, t->x);
                EXPECT_EQ(b->setCalls, t->setCalls);
                EXPECT_EQ(b->id, t->id);
            }
            Base::counter = before;
        }
    }
}

namespace {
// Members holding doubles in every shape a class registers them, behind a
// base that is not an Object (so the object's address moves on the way to
// the class). Each accessor leaves its own mark, so a write or read that
// takes the storage instead of the accessor, or the reverse, shows.
struct Padding {
    virtual ~Padding() = default;
    double pad = 1;
};
class Gauge : public Padding, public rt::Object {
    PX_CLASS(Gauge, rt::Object)
public:
    double plain = 0;
    double level = 0;
    double limit = 0;
    double ratioStore = 0;
    int whole = 0;
    int calls = 0;

    double get_level() const { return level * 2; }
    double set_level(double v) {
        ++calls;
        return level = v + 1;
    }
    double set_limit(std::optional<double> v) {
        ++calls;
        return limit = v.value_or(-1);
    }
    double ratio() const { return ratioStore; }
    void writeRatio(double v) { ratioStore = v; }
    double set_ratio(const double& v) {
        ++calls;
        return ratioStore = v * 10;
    }
    double get_computed() const { return plain + 100; }
    int set_whole(double v) {
        ++calls;
        return whole = static_cast<int>(v) * 3;
    }
    bool operator==(const Gauge& o) const {
        return plain == o.plain && level == o.level && limit == o.limit && ratioStore == o.ratioStore &&
               whole == o.whole && calls == o.calls;
    }
};
} // namespace
PX_REGISTER(Gauge, "test.pkg.Gauge") {
    r.field("plain", &Gauge::plain);
    r.property("level", &Gauge::level, &Gauge::get_level, &Gauge::set_level);
    r.property("limit", &Gauge::limit, nullptr, &Gauge::set_limit);
    r.storedProperty("ratio", &Gauge::ratio, &Gauge::writeRatio, &Gauge::set_ratio);
    r.property("computed", &Gauge::get_computed);
    r.property("whole", &Gauge::whole, nullptr, &Gauge::set_whole);
}

// Members holding a double are read and written through a call site without
// a dynamic value in between: the same accessor (or storage) must run as by
// text, values of other kinds must convert alike, and reads must come back
// of the same kind.
TEST(Reflect, NumberMembersThroughASiteActAsByText) {
    const char* names[] = {"plain", "level", "limit", "ratio", "computed", "whole"};
    const Dynamic values[] = {Dynamic(2.5), Dynamic(-3), Dynamic(true), Dynamic(), Dynamic("7")};
    for (const char* name : names) {
        rt::MemberSite getSite(name), setSite(name), numberSite(name);
        for (const Dynamic& value : values) {
            SCOPED_TRACE(std::string(name) + " = " + value.toString());
            auto bySite = rt::make<Gauge>(), byText = rt::make<Gauge>();
            EXPECT_EQ(rt::setProperty(bySite.get(), setSite, value), rt::setProperty(byText.get(), name, value));
            EXPECT_TRUE(*bySite == *byText);
            const Dynamic read = rt::getProperty(bySite.get(), getSite), expected = rt::getProperty(byText.get(), name);
            EXPECT_EQ(read, expected);
            EXPECT_EQ(read.kind(), expected.kind());
            if (value.isNumber()) {
                auto byNumber = rt::make<Gauge>(), byFloat = rt::make<Gauge>();
                EXPECT_EQ(rt::setNumberProperty(byNumber.get(), numberSite, value.asFloat()),
                          rt::setProperty(byFloat.get(), name, Dynamic(value.asFloat())));
                EXPECT_TRUE(*byNumber == *byFloat);
            }
        }
    }
}

// Members of every kind of registration, to hold readsNumber against what
// getField reads.
namespace {
class Mixed : public rt::Object {
    PX_CLASS(Mixed, rt::Object)
public:
    Dynamic held = Dynamic("text");
    bool flag = true;
    float ratio = 0.5f;
    unsigned count = 3;
    int steps() const { return 4; }
    void setSteps(int) {}
    double get_held() const { return 1; }
    std::string get_name() const { return "m"; }
    double get_size() const { return 2; }
};
} // namespace
PX_REGISTER(Mixed, "test.pkg.Mixed") {
    r.property("held", &Mixed::held, &Mixed::get_held, nullptr);
    r.field("flag", &Mixed::flag);
    r.field("ratio", &Mixed::ratio);
    r.field("count", &Mixed::count);
    r.storedProperty("steps", &Mixed::steps, &Mixed::setSteps);
    r.property("name", &Mixed::get_name);
    r.property("size", &Mixed::get_size);
}

// A script's number write skips reading a member first when its type says
// it reads as a number: the flag must agree with what getField reads, for
// storage, stored properties and computed ones alike (a number getter over
// storage of another kind reads the storage).
TEST(Reflect, ReadsNumberAgreesWithWhatGetFieldReads) {
    const std::pair<rt::Ref<rt::Object>, std::vector<const char*>> cases[] = {
        {rt::make<Mixed>(), {"held", "flag", "ratio", "count", "steps", "name", "size"}},
        {rt::make<Gauge>(), {"plain", "level", "limit", "ratio", "computed", "whole"}},
        {rt::make<Leaf>(), {"start", "count", "next", "label", "shade", "id", "x", "scale", "add"}},
    };
    for (const auto& [object, names] : cases) {
        for (const char* name : names) {
            SCOPED_TRACE(object->getClass().name() + "." + name);
            const rt::MemberInfo* m = object->getClass().find(name);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->readsNumber, !m->isMethod() && rt::getField(object.get(), name).isNumber());
        }
    }
}

TEST(Reflect, FieldsListInDeclarationOrderThroughTwoLevels) {
    std::vector<std::string> expected = {"start", "count", "next", "scale", "label", "shade",
                                         "id", "x", "get_x", "set_x", "add"};
    EXPECT_EQ(Leaf::staticClass().instanceFields(), expected);
    EXPECT_EQ(Base::staticClass().staticFields(), std::vector<std::string>{"counter"});
}

// Writers of records (serializer, JSON, tween records) walk this list and
// read each name through the class: a shadowed name must come once.
TEST(Reflect, ANameShadowedByASubclassListsOnce) {
    EXPECT_EQ(Shadow::staticClass().instanceFields(),
              (std::vector<std::string>{"id", "x", "get_x", "set_x", "add"}));
    auto shadow = rt::make<Shadow>();
    EXPECT_EQ(rt::getProperty(shadow.get(), "id"), Dynamic(9));
}

TEST(Reflect, UnknownNamesReadNullAndDoNotThrow) {
    auto leaf = rt::make<Leaf>();
    EXPECT_TRUE(rt::getProperty(leaf.get(), "nope").isNull());
    EXPECT_TRUE(rt::getField(leaf.get(), "nope").isNull());
    EXPECT_FALSE(rt::setProperty(leaf.get(), "nope", Dynamic(1)));
    EXPECT_TRUE(rt::getProperty(static_cast<rt::Object*>(nullptr), "x").isNull());
    EXPECT_THROW(rt::callMethod(leaf.get(), "nope"), rt::Error);
}

TEST(Reflect, ConversionsOnWrite) {
    auto leaf = rt::make<Leaf>();
    rt::setField(leaf.get(), "count", Dynamic(7.9)); // Float into Int truncates
    EXPECT_EQ(leaf->count, 7);
    rt::setField(leaf.get(), "label", Dynamic("hi"));
    EXPECT_EQ(leaf->label, "hi");
    rt::setField(leaf.get(), "shade", rt::toDynamic(Shade::LIGHT));
    EXPECT_EQ(leaf->shade, Shade::LIGHT);
    EXPECT_EQ(rt::getField(leaf.get(), "shade").toString(), "Shade.LIGHT");
    auto other = rt::make<Leaf>();
    rt::setField(leaf.get(), "next", Dynamic(other));
    EXPECT_EQ(leaf->next.get(), other.get());
    rt::setField(leaf.get(), "next", Dynamic(rt::make<Base>())); // wrong class reads as null
    EXPECT_EQ(leaf->next.get(), nullptr);
}

TEST(Reflect, MethodsByNameWithDefaults) {
    auto leaf = rt::make<Leaf>();
    Dynamic args[] = {Dynamic(1), Dynamic(2)};
    EXPECT_EQ(rt::callMethod(leaf.get(), "add", args), Dynamic(3));
    EXPECT_EQ(rt::callMethod(leaf.get(), "add", rt::Args(args, 1)), Dynamic(11));
    EXPECT_EQ(rt::callMethod(leaf.get(), "scale"), Dynamic(10.0));
}

TEST(Reflect, MethodBoundTwiceOnOneObjectComparesEqual) {
    auto a = rt::make<Leaf>();
    auto b = rt::make<Leaf>();
    Dynamic m1 = rt::getProperty(a.get(), "scale");
    Dynamic m2 = rt::getProperty(a.get(), "scale");
    Dynamic other = rt::getProperty(b.get(), "scale");
    ASSERT_TRUE(m1.isFunction());
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(m1.hash(), m2.hash());
    EXPECT_NE(m1, other);
    EXPECT_NE(m1, rt::getProperty(a.get(), "add"));
    EXPECT_EQ(m1.asFunction()->call({}), Dynamic(10.0));
}

TEST(Reflect, CreateByNameAndCreateEmpty) {
    const rt::ClassInfo* cls = rt::findClass("test.pkg.Leaf");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->simpleName(), "Leaf");
    EXPECT_EQ(cls->name(), "test.pkg.Leaf");
    auto made = rt::cast<Leaf>(cls->create());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->start, 2.5); // constructor defaults applied
    EXPECT_EQ(made->count, 4);
    auto empty = rt::cast<Leaf>(cls->createEmpty());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->start, 0); // constructor skipped
    EXPECT_EQ(empty->count, 0);
}

namespace {
// Counts its constructor runs; offers no creation without the constructor.
class Tally : public rt::Object {
    PX_CLASS(Tally, rt::Object)
public:
    Tally() { ++built; }
    static int built;
};
int Tally::built = 0;

class Helpers : public rt::Object {
    PX_CLASS(Helpers, rt::Object)
public:
    static int twice(int n) { return n * 2; }

private:
    Helpers() = default;
};
} // namespace
PX_REGISTER(Tally, "test.pkg.Tally") {}
PX_REGISTER(Helpers, "test.pkg.Helpers") { r.staticMethod("twice", &Helpers::twice); }

TEST(Reflect, ClassValuesOnlyClaimWhatTheyCanDo) {
    const rt::ClassInfo& tally = Tally::staticClass();
    EXPECT_FALSE(tally.canCreateEmpty());
    const int before = Tally::built;
    try {
        tally.createEmpty();
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("test.pkg.Tally"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Tally::built, before); // refused, not quietly constructed
    EXPECT_TRUE(tally.canCreate());
    EXPECT_TRUE(tally.create());
    EXPECT_EQ(Tally::built, before + 1);

    // Static helpers only: nothing to create, but the statics work by name.
    const rt::ClassInfo& helpers = Helpers::staticClass();
    EXPECT_FALSE(helpers.canCreate());
    EXPECT_FALSE(helpers.create());
    EXPECT_THROW(helpers.createEmpty(), rt::Error);
    Dynamic three[] = {Dynamic(3)};
    EXPECT_EQ(rt::callMethod(Dynamic::fromClass(&helpers), "twice", three), Dynamic(6));
}

TEST(Reflect, InstanceOfAndExactClass) {
    Dynamic leaf(rt::make<Leaf>());
    EXPECT_TRUE(rt::isOfType(leaf, Base::staticClass()));
    EXPECT_TRUE(rt::isOfType(leaf, Middle::staticClass()));
    EXPECT_FALSE(rt::isOfType(Dynamic(rt::make<Base>()), Leaf::staticClass()));
    EXPECT_EQ(rt::classOf(leaf), &Leaf::staticClass());
    EXPECT_FALSE(rt::isOfType(Dynamic(3), Base::staticClass()));
}

TEST(Reflect, StaticsThroughClassValues) {
    Dynamic cls = Dynamic::fromClass(rt::findClass("test.pkg.Base"));
    EXPECT_EQ(rt::getProperty(cls, "counter"), Dynamic(3));
    EXPECT_TRUE(rt::setProperty(cls, "counter", Dynamic(9)));
    EXPECT_EQ(Base::counter, 9);
    // statics are not inherited as instance fields but are found through subclasses' class values
    EXPECT_TRUE(rt::getProperty(Dynamic::fromClass(&Leaf::staticClass()), "counter") == Dynamic(9));
    Base::counter = 3;
}


TEST(Reflect, BuiltInValueFields) {
    EXPECT_EQ(rt::getProperty(Dynamic("héllo"), "length"), Dynamic(5)); // code points, not bytes
    EXPECT_EQ(rt::getProperty(rt::newArray({Dynamic(1), Dynamic(2)}), "length"), Dynamic(2));
    Dynamic obj = rt::newAnon({{"a", Dynamic(1)}});
    EXPECT_TRUE(rt::setProperty(obj, "b", Dynamic(2)));
    EXPECT_EQ(obj.field("b"), Dynamic(2));
}

namespace {
class Pair : public rt::Object {
    PX_CLASS(Pair, rt::Object)
public:
    Pair(double a = 1, double b = 2) : a(a), b(b) {}
    double a, b;
};
} // namespace
PX_REGISTER(Pair, "test.pkg.Pair") {
    r.field("a", &Pair::a);
    r.constructor<double, double>({Dynamic(1), Dynamic(2)});
}

TEST(Reflect, CreateWithArgumentsBeforeAnyMemberLookup) {
    // Nothing has looked a member of Pair up yet: creation must still use
    // the registered constructor.
    Dynamic args[] = {Dynamic(5)};
    auto p = rt::cast<Pair>(rt::findClass("test.pkg.Pair")->create(args));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->a, 5);
    EXPECT_EQ(p->b, 2);
}

// Arguments a class's constructor cannot take are an error naming the
// class, never a silent default object (a class without a registered
// constructor would otherwise ignore them all).
TEST(Reflect, CreateRefusesArgumentsTheConstructorCannotTake) {
    const Dynamic one[] = {Dynamic(5)};
    const Dynamic three[] = {Dynamic(5), Dynamic(6), Dynamic(7)};
    struct Case {
        const char* cls;
        rt::Args args;
        const char* error; // null: made
    } cases[] = {
        {"test.pkg.Pair", {}, nullptr},
        {"test.pkg.Pair", rt::Args(three, 2), nullptr},
        {"test.pkg.Pair", three, "Cannot create test.pkg.Pair with 3 arguments: its constructor takes at most 2"},
        {"test.pkg.Tally", {}, nullptr},
        {"test.pkg.Tally", one, "Cannot create test.pkg.Tally with 1 argument: its constructor takes none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.args.size()));
        const int before = Tally::built;
        try {
            EXPECT_TRUE(rt::findClass(c.cls)->create(c.args));
            EXPECT_EQ(c.error, nullptr) << "made";
        } catch (const rt::Error& e) {
            EXPECT_STREQ(e.what(), c.error ? c.error : "");
            EXPECT_EQ(Tally::built, before);
        }
    }
    // A class that cannot be made by name still answers null.
    EXPECT_FALSE(rt::findClass("test.pkg.Helpers")->create(one));
}

namespace {
class IShape {
    PX_INTERFACE(IShape)
public:
    virtual ~IShape() = default;
};
class IRound : public IShape {
    PX_INTERFACE(IRound)
};
class Wheel : public rt::Object, public IRound {
    PX_CLASS(Wheel, rt::Object)
};
class BigWheel : public Wheel {
    PX_CLASS(BigWheel, Wheel)
};
} // namespace
PX_REGISTER_INTERFACE(IShape, "test.IShape")
PX_REGISTER_INTERFACE(IRound, "test.IRound", IShape)
PX_REGISTER(Wheel, "test.Wheel") { r.implements<IRound>(); }
PX_REGISTER(BigWheel, "test.BigWheel") {}

TEST(Reflect, InterfacesCountForInstanceTests) {
    Dynamic big(rt::make<BigWheel>());
    EXPECT_TRUE(rt::isOfType(big, *rt::findClass("test.IRound")));      // through the base class
    EXPECT_TRUE(rt::isOfType(big, IShape::staticClass()));               // through the interface's parent
    EXPECT_FALSE(rt::isOfType(Dynamic(rt::make<Leaf>()), IShape::staticClass()));
    EXPECT_TRUE(IShape::staticClass().isInterface());
    EXPECT_FALSE(IShape::staticClass().canCreate());
}
