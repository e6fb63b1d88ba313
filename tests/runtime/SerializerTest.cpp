/*
 * Pins down the text that rt::serialize writes and rt::unserialize reads: exact strings in both
 * directions, whole trees sent there and back, and damaged or oversized input that has to end in
 * rt::Error. One enum and two small classes are registered with the runtime during static
 * initialization, so that text can refer to them by name. Which classes may appear as instances is
 * state that outlives a call, so a test that allows a class disallows it again before it ends;
 * other checks here count on the refusal.
 */
#include "runtime/Serializer.h"

#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

using rt::Dynamic;

namespace {

// Built and registered on the first call, then handed out again on later ones. The object is never
// deleted, so references to it hold until the process ends. Tap has index 0 and takes no
// arguments, Hold has index 1 and takes two.
const rt::EnumInfo& noteKind() {
    static const rt::EnumInfo* info = [] {
        auto* i = new rt::EnumInfo("test.serial.NoteKind", {{"Tap", 0}, {"Hold", 2}});
        rt::registerEnum(i);
        return i;
    }();
    return *info;
}

// Forces the registration during static initialization. Some tests only name the enum inside text
// and never call noteKind(), so without this they would fail to find it when run on their own.
const bool noteKindRegistered = (noteKind(), true);

// A plain-data class, as the allow-list is meant for.
class SerialPoint : public rt::Object {
    PX_CLASS(SerialPoint, rt::Object)
public:
    SerialPoint() = default;
    // Only the base gets the tag; the member initializers still run, so x and y start at 0 on this
    // path too.
    explicit SerialPoint(rt::EmptyInit e) : rt::Object(e) {}
    double x = 0;
    int y = 0;
};

// A class that writes its own data: a count and one text.
class SerialTally : public rt::Object, public rt::CustomSerialized {
    PX_CLASS(SerialTally, rt::Object)
public:
    SerialTally() = default;
    explicit SerialTally(rt::EmptyInit e) : rt::Object(e) {}
    int count = 0;
    std::string label;
    // Nothing in the text names these two values, so their order is the format: a count of 3 and
    // the label "hi" become i3y2:hi.
    void serializeData(rt::Serializer& out) const override {
        out.serialize(Dynamic(count));
        out.serialize(Dynamic(label));
    }
    // Must take exactly the values serializeData wrote, in the same order, because the closing g
    // is expected right where this stops reading.
    void unserializeData(rt::Unserializer& in) override {
        count = in.unserialize().asInt();
        label = in.unserialize().asString();
    }
};

} // namespace

// The names given here are the ones that appear in the text, as in y1:xd2.5y1:yi7.
PX_REGISTER(SerialPoint, "test.serial.SerialPoint") {
    r.field("x", &SerialPoint::x);
    r.field("y", &SerialPoint::y);
}
// Only count is known to reflection. The label travels through serializeData alone, so a round
// trip that keeps it shows that the custom path was taken.
PX_REGISTER(SerialTally, "test.serial.SerialTally") { r.field("count", &SerialTally::count); }

namespace {

// The expected strings rely on fields being written in the order listed here: a before b gives
// oy1:aR0y1:bR0g.
Dynamic obj(std::initializer_list<std::pair<std::string_view, Dynamic>> fields) { return rt::newAnon(fields); }

TEST(SerializerWrite, EncodingsOfTheFormat) {
    auto map = rt::make<rt::Map>();
    map->set(Dynamic("k"), Dynamic(true));
    map->set(Dynamic("m"), Dynamic(false));
    // Int keys are written bare after a colon, each followed by its value, and h closes the map:
    // -3 and 7 give q:-3y1:x:7nh.
    auto intMap = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    intMap->set(Dynamic(-3), Dynamic("x"));
    intMap->set(Dynamic(7), Dynamic());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A string's length counts its escaped form, so "a b" is y5:a%20b. A whole float may lose its
    // kind: 3.0 becomes i3 and 0.0 becomes z, while 256.0 stays d256. Neighbouring nulls in an
    // array fold into one run, u3 for three, but a lone one is n. Floats get 15 significant
    // digits, so 0.1 survives exactly and a third does not.
    const std::pair<Dynamic, const char*> cases[] = {
        {obj({{"a", 1}}), "oy1:ai1g"},
        {obj({{"a", 0.5}}), "oy1:ad0.5g"},
        {obj({{"a", 300.0}}), "oy1:ad300g"},
        {obj({{"a", 3.0}}), "oy1:ai3g"},
        {obj({{"a", -1.0}}), "oy1:ai-1g"},
        {obj({{"a", 0.0}}), "oy1:azg"},
        {rt::newArray({Dynamic(), Dynamic(), Dynamic(), 1}), "au3i1h"},
        {rt::newArray({1, Dynamic(), 2}), "ai1ni2h"},
        {rt::newArray({Dynamic(), Dynamic()}), "au2h"},
        {Dynamic("a b"), "y5:a%20b"},
        {rt::newArray({"a b", "a b"}), "ay5:a%20bR0h"},
        // Field names and values share one table.
        {obj({{"a", "a"}, {"b", "a"}}), "oy1:aR0y1:bR0g"},
        {Dynamic("\xC3\xA9!'()*-._~"), "y17:%C3%A9!'()*-._%7E"},
        {Dynamic(map), "by1:kty1:mfh"},
        {Dynamic(intMap), "q:-3y1:x:7nh"},
        {Dynamic(0), "z"},
        {Dynamic(-42), "i-42"},
        {Dynamic(true), "t"},
        {Dynamic(false), "f"},
        {Dynamic(), "n"},
        {Dynamic(nan), "k"},
        {Dynamic(inf), "p"},
        {Dynamic(-inf), "m"},
        {Dynamic(0.7), "d0.7"},
        {Dynamic(1.0 / 3), "d0.333333333333333"},
        {Dynamic(1e-7), "d1e-07"},
        {Dynamic(1e21), "d1e+21"},
        {Dynamic(256.0), "d256"},
        {Dynamic(noteKind().createByName("Hold", std::vector<Dynamic>{Dynamic(2), Dynamic("up")})),
         "wy20:test.serial.NoteKindy4:Hold:2i2y2:up"},
        {Dynamic(noteKind().value(0)), "wy20:test.serial.NoteKindy3:Tap:0"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(rt::serialize(value), expected) << expected;
}

TEST(SerializerWrite, DatesBytesListsAndClasses) {
    // The number after s counts encoded characters, not bytes, and there is no padding: 1, 2, 3
    // and 4 bytes take 2, 3, 4 and 6 characters.
    auto bytes = [](std::vector<uint8_t> b) { return rt::serialize(Dynamic(rt::make<rt::Bytes>(std::move(b)))); };
    EXPECT_EQ(bytes({}), "s0:");
    EXPECT_EQ(bytes({'M'}), "s2:TQ");
    EXPECT_EQ(bytes({'M', 'a'}), "s3:TWE");
    EXPECT_EQ(bytes({'M', 'a', 'n'}), "s4:TWFu");
    // These bytes split into the six-bit values 63, 63, 59, 61, 63 and 0, which shows that 63 is
    // written as a colon where standard Base64 has a slash.
    EXPECT_EQ(bytes({0xFF, 0xFE, 0xFD, 0xFC}), "s6:::79:A");
    EXPECT_EQ(rt::serialize(Dynamic(rt::make<rt::Date>(1706702400000.0))), "v1706702400000");
    auto list = rt::make<rt::List>();
    list->items = {Dynamic(1), Dynamic(), Dynamic()};
    // Unlike an array, a list writes neighbouring nulls one by one, nn and not u2.
    EXPECT_EQ(rt::serialize(Dynamic(list)), "li1nnh");
    // This is the class itself, not an instance, and it is written although the class is not on
    // the allowed list.
    EXPECT_EQ(rt::serialize(Dynamic::fromClass(&SerialPoint::staticClass())), "Ay23:test.serial.SerialPoint");
}

TEST(SerializerRoundTrip, NestedValuesComeBackEqual) {
    auto intMap = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    intMap->set(Dynamic(1), rt::newArray({"one", 1.5}));
    auto objMap = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    objMap->set(Dynamic(4), Dynamic("four"));
    auto list = rt::make<rt::List>();
    list->items = {Dynamic("x"), obj({{"deep", rt::newArray({rt::newArray({Dynamic()})})}})};
    Dynamic tree = obj({
        {"scores", obj({{"tutorial", 12500}, {"big-song-hard", -7}})},
        {"keys", rt::newArray({37, 40, Dynamic(), Dynamic(), Dynamic(), 2147483647, -2147483647 - 1})},
        {"ratio", 0.1},
        {"huge", 1.5e300},
        {"text", "tab\tnewline\nquote\" percent% plus+ \xF0\x9F\x8E\xB5"},
        {"empty", ""},
        {"ints", Dynamic(intMap)},
        {"objs", Dynamic(objMap)},
        {"list", Dynamic(list)},
        {"when", Dynamic(rt::make<rt::Date>(86400000.0))},
        {"raw", Dynamic(rt::make<rt::Bytes>(std::vector<uint8_t>{0, 1, 2, 253, 254}))},
        {"kind", Dynamic(noteKind().createByName("Hold", std::vector<Dynamic>{Dynamic(1), Dynamic("a b")}))},
        {"flags", obj({{"a", true}, {"b", false}, {"n", Dynamic()}})},
    });
    std::string text = rt::serialize(tree);
    Dynamic back = rt::unserialize(text);
    // Equal text covers the whole tree at once, but a mistake made in both writes would go unseen,
    // so the checks below look at the values themselves.
    EXPECT_EQ(rt::serialize(back), text);
    EXPECT_EQ(back.field("ratio").asFloat(), 0.1);
    EXPECT_EQ(back.field("huge").asFloat(), 1.5e300);
    EXPECT_EQ(back.field("text").asString(), tree.field("text").asString());
    EXPECT_EQ(back.field("keys").at(5).asInt(), 2147483647);
    // Spelled as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // written as one negated literal.
    EXPECT_EQ(back.field("keys").at(6).asInt(), -2147483647 - 1);
    // Index 3 lies in the middle of the run u3 that covers indexes 2 to 4; the length of 7 below
    // shows that the run was expanded in full.
    EXPECT_TRUE(back.field("keys").at(3).isNull());
    EXPECT_EQ(back.field("keys").asArray()->length(), 7);
    EXPECT_EQ(back.field("kind"), tree.field("kind"));
    EXPECT_TRUE(back.field("ints").isMap());
    EXPECT_EQ(back.field("ints").asMap()->keyKind(), rt::Map::KeyKind::Int);
    EXPECT_EQ(back.field("raw").as<rt::Bytes>()->data, (std::vector<uint8_t>{0, 1, 2, 253, 254}));
    EXPECT_EQ(back.field("when").as<rt::Date>()->ms, 86400000.0);
    // Reading a missing field could look the same as reading null, so this asks whether the field
    // is there at all.
    EXPECT_TRUE(back.field("flags").asAnon()->has("n"));
    // A whole float read back keeps its value whatever kind it comes back as.
    EXPECT_EQ(rt::unserialize(rt::serialize(Dynamic(3.0))).asFloat(), 3.0);
}

TEST(SerializerRead, OtherWritersForms) {
    // The writer here escapes a space as %20, yet a plus sign has to be read as a space as well.
    EXPECT_EQ(rt::unserialize("y3:a+b").asString(), "a b");
    EXPECT_EQ(rt::unserialize("y6:%c3%A9").asString(), "\xC3\xA9");
    EXPECT_EQ(rt::unserialize("y2:%4").asString(), "%4"); // too short to be an escape
    // Two characters follow the percent sign, so it counts as an escape, and digits that are not
    // hex give a zero byte. The expected string needs an explicit length, since a literal would
    // end at that byte.
    EXPECT_EQ(rt::unserialize("y3:%zz").asString(), std::string(1, '\0'));
    EXPECT_EQ(rt::unserialize("i").asInt(), 0);
    // Reading stops after the first complete value, and what follows it is ignored.
    EXPECT_EQ(rt::unserialize("i42trailing").asInt(), 42);
    EXPECT_EQ(rt::unserialize("d2.5e3").asFloat(), 2500.0);
    EXPECT_TRUE(std::isnan(rt::unserialize("d").asFloat()));
    // The j form picks the constructor by index: 1 is Hold, and the 2 after it announces two
    // arguments, z for 0 and y1:a for "a".
    EXPECT_EQ(rt::unserialize("jy20:test.serial.NoteKind:1:2zy1:a"),
              Dynamic(noteKind().createByName("Hold", std::vector<Dynamic>{Dynamic(0), Dynamic("a")})));
    EXPECT_EQ(rt::unserialize("v1706702400000").as<rt::Date>()->ms, 1706702400000.0);
    // A date written out as text is taken as local time, so the expected value goes through
    // mktime. Years count from 1900 and months from 0, and -1 lets the library decide about
    // daylight saving.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 31;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    EXPECT_EQ(rt::unserialize("v2024-01-31 12:00:00").as<rt::Date>()->ms, std::mktime(&tm) * 1000.0);
    // A value read twice through "r" is the same container.
    Dynamic shared = rt::unserialize("aoy1:azgr1h");
    // Containers are numbered as they open: the array is 0 and the object 1, so r1 names the
    // object.
    EXPECT_EQ(shared.at(0).asObject(), shared.at(1).asObject());
    EXPECT_EQ(rt::unserialize("Ay23:test.serial.SerialPoint").asClass(), &SerialPoint::staticClass());
}

TEST(SerializerRead, MalformedTextFailsCleanly) {
    // A reader that recursed without a bound would go 100000 calls deep here and could exhaust the
    // stack instead of throwing.
    const std::string deep(100000, 'a');
    // Each round opens one more object as the value of field "a" of the one before, so nesting
    // through fields is covered as well as nesting through arrays.
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 600; ++i) s += "oy1:a";
        return s;
    }();
    // A null message means that any rt::Error will do. Counts and lengths must be checked against
    // what is really there: y10:abc promises ten characters and has three. For the null budget,
    // two runs of 600000 each fit alone but add up to 1200000, over the 1048576 that is still
    // accepted below. At the end of the text the offending character is empty, hence the two
    // spaces in "char  at".
    const std::pair<std::string, const char*> cases[] = {
        {"oy1:ai1", "Invalid object"},
        {"ay-4:h", "Invalid string length"},
        {"y10:abc", "Invalid string length"},
        {"y3abc", "Invalid string length"},
        {"oi1i2g", "Invalid object key"},
        {"R0", "Invalid string reference"},
        {"ay1:aR1h", "Invalid string reference"},
        {"r0", "Invalid reference"},
        {"ar0h", "Invalid reference"}, // the array would contain itself
        {"oy1:ar0g", "Invalid reference"},
        {"q:1zx", "Invalid IntMap format"},
        {"s5:AB", "Invalid bytes length"},
        {"s-1:", "Invalid bytes length"},
        {"cy11:no.such.Oney1:xzg", "Class not found no.such.One"},
        {"Ay11:no.such.One", "Class not found no.such.One"},
        {"wy10:no.such.Eny1:A:0", "Enum not found no.such.En"},
        {"By10:no.such.En", "Enum not found no.such.En"},
        {"wy20:test.serial.NoteKindy4:Hold2", "Invalid enum format"},
        {"jy20:test.serial.NoteKind:9:0", "Unknown enum index test.serial.NoteKind@9"},
        {"xy4:boom", "boom"},
        {"", "Invalid char  at position 0"},
        {"aQ", "Invalid char Q at position 1"},
        {"a", "Invalid char  at position 1"},
        {"au0h", nullptr},
        {"au-3h", nullptr},
        {"au99999999999999999999h", nullptr},
        {"au600000au600000h", nullptr}, // runs add up against one budget
        {"aau600000hr1h", nullptr},     // and so do runs read again through "r"
        {"a" + std::string(1048577, 'n') + "h", nullptr}, // single nulls that a writer would fold into one run
        {"v2024-01", nullptr},
        {"v1e999", "Invalid date"},
        {deep, nullptr},
        {deepObjects, nullptr},
        {"wy20:test.serial.NoteKindy4:Hold:99999999", nullptr},
    };
    for (const auto& [text, message] : cases) {
        try {
            rt::unserialize(text);
            // Records the failure and goes on with the next case. Only the first 40 characters are
            // printed, since some of these texts are very long.
            ADD_FAILURE() << "accepted " << text.substr(0, 40);
        } catch (const rt::Error& e) {
            if (message) { EXPECT_EQ(std::string(e.what()), message) << text.substr(0, 40); }
        }
    }
    // Just inside the limits still reads.
    std::string nested;
    // Opens exactly as many arrays as the limit allows, then closes them all.
    for (int i = 0; i < rt::Unserializer::kMaxDepth; ++i) nested += 'a';
    nested += std::string(rt::Unserializer::kMaxDepth, 'h');
    EXPECT_NO_THROW(rt::unserialize(nested));
    EXPECT_EQ(rt::unserialize("au1048576h").asArray()->length(), 1048576);
}

// References cost two characters each, so what they stand for must not
// multiply memory or the size of the next write.
TEST(SerializerRead, ReferencesStayCheap) {
    const std::string big(1 << 20, 'x');
    // The letter x needs no escape, so the encoded length equals the string's size.
    const std::string bigString = "y" + std::to_string(big.size()) + ":" + big;

    // A long string used as a value many times is held once.
    std::string values = "a" + bigString;
    // A copy for each R0 would need about 100 GB for 200000 characters of input.
    for (int i = 0; i < 100000; ++i) values += "R0";
    values += "h";
    Dynamic many = rt::unserialize(values);
    ASSERT_EQ(many.asArray()->length(), 100001);
    EXPECT_EQ(many.at(100000).asString().size(), big.size());
    // Writing has to use references again; otherwise the output would grow far beyond the text it
    // was read from.
    EXPECT_EQ(rt::serialize(many).size(), values.size());

    // Field names are copied per object: their bytes are bounded.
    std::string keys = "a" + bigString;
    // Each five-character object names its field through R0, so 500 characters ask for 100 names
    // of 1 MiB each.
    for (int i = 0; i < 100; ++i) keys += "oR0zg";
    keys += "h";
    EXPECT_THROW(rt::unserialize(keys), rt::Error);

    // Each level refers twice to the one below: 2^60 values once written out.
    std::string doubling = "aazh";
    // The outer array is 0 and the empty one 1. Round i adds an array holding number i twice and
    // becomes number i + 1 itself, so the first round refers to 1 and the second to 2.
    for (int i = 1; i <= 60; ++i) doubling += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
    doubling += "h";
    EXPECT_THROW(rt::unserialize(doubling), rt::Error);
    // A few references still read.
    EXPECT_NO_THROW(rt::unserialize("aazhar1r1har2r2hh"));
}

TEST(SerializerWrite, RefusesWhatCannotBeReadBack) {
    auto fn = rt::makeFunction([](rt::Args) { return Dynamic(); });
    try {
        rt::serialize(obj({{"cb", Dynamic(fn)}}));
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize function");
    }

    // The object holds the array and the array holds the object, so a writer without a check would
    // never finish.
    Dynamic self = obj({{"a", 1}});
    Dynamic inner = rt::newArray({self});
    self.asAnon()->set("loop", inner);
    EXPECT_THROW(rt::serialize(self), rt::Error);
    self.asAnon()->remove("loop"); // let the cycle go
    // The same value twice (not inside itself) is fine: written twice.
    Dynamic twice = rt::newArray({inner, inner});
    // The second copy is spelled out in full, not as a container reference; only its field name
    // shrinks to R0, because strings share one table.
    EXPECT_EQ(rt::serialize(twice), "aaoy1:ai1ghaoR0i1ghh");

    Dynamic tooDeep = rt::newArray();
    // Each round wraps the previous array in a new one, so the nesting ends up beyond the writer's
    // limit.
    for (int i = 0; i < rt::Serializer::kMaxDepth + 1; ++i) tooDeep = rt::newArray({tooDeep});
    EXPECT_THROW(rt::serialize(tooDeep), rt::Error);

    // Null runs beyond what the reader takes, counted over the whole text.
    auto nulls = [](int n) {
        // Gives n nulls followed by a 1, so that the run ends inside the array and the length is n
        // + 1.
        Dynamic a = rt::newArray();
        a.asArray()->items.resize(static_cast<size_t>(n));
        a.asArray()->items.push_back(Dynamic(1));
        return a;
    };
    const int budget = static_cast<int>(rt::Unserializer::kMaxNullRun);
    EXPECT_EQ(rt::unserialize(rt::serialize(nulls(budget))).asArray()->length(), budget + 1);
    EXPECT_THROW(rt::serialize(nulls(budget + 1)), rt::Error);
    // Each run fits on its own. With an even budget the two halves come to one null too many,
    // which shows that the writer adds them up.
    EXPECT_THROW(rt::serialize(rt::newArray({nulls(budget / 2), nulls(budget / 2 + 1)})), rt::Error);
    // Single nulls are written "n" and count against nothing.
    Dynamic spaced = rt::newArray();
    for (int i = 0; i < budget + 10; ++i) spaced.asArray()->items.push_back(i % 2 ? Dynamic(1) : Dynamic());
    EXPECT_NO_THROW(rt::unserialize(rt::serialize(spaced)));

    // An instance of a class that is not allowed could not be read back.
    auto p = rt::make<SerialPoint>();
    try {
        rt::serialize(obj({{"p", Dynamic(p)}}));
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot serialize ", 0), 0u);
    }
}

TEST(SerializerClasses, OnlyAllowedClassesAreWrittenAndCreated) {
    auto p = rt::make<SerialPoint>();
    p->x = 2.5;
    p->y = 7;
    auto t = rt::make<SerialTally>();
    t->count = 3;
    t->label = "hi";
    const std::string pointText = "cy23:test.serial.SerialPointy1:xd2.5y1:yi7g";
    const std::string tallyText = "Cy23:test.serial.SerialTallyi3y2:hig";
    // Expects that neither class has been left allowed by an earlier test.
    EXPECT_THROW(rt::unserialize(pointText), rt::Error);
    EXPECT_THROW(rt::unserialize(tallyText), rt::Error);

    rt::allowSerializedClass("test.serial.SerialPoint");
    rt::allowSerializedClass("test.serial.SerialTally");
    EXPECT_EQ(rt::serialize(Dynamic(p)), pointText);
    EXPECT_EQ(rt::serialize(Dynamic(t)), tallyText);
    Dynamic point = rt::unserialize(pointText);
    Dynamic tally = rt::unserialize(tallyText);
    // Done before the assertions below: a failed ASSERT leaves the test at once and would
    // otherwise keep both classes allowed for the tests that follow.
    rt::disallowSerializedClass("test.serial.SerialPoint");
    rt::disallowSerializedClass("test.serial.SerialTally");

    ASSERT_NE(point.as<SerialPoint>(), nullptr);
    EXPECT_EQ(point.as<SerialPoint>()->x, 2.5);
    EXPECT_EQ(point.as<SerialPoint>()->y, 7);
    ASSERT_NE(tally.as<SerialTally>(), nullptr);
    EXPECT_EQ(tally.as<SerialTally>()->count, 3);
    EXPECT_EQ(tally.as<SerialTally>()->label, "hi");
    // Custom data must end where the class stops reading.
    rt::allowSerializedClass("test.serial.SerialTally");
    // A z stands where the closing g belongs, right after the two values the class reads.
    EXPECT_THROW(rt::unserialize("Cy23:test.serial.SerialTallyi3y2:hiz"), rt::Error);
    // Reached even if the check above fails, because EXPECT_THROW does not leave the test.
    rt::disallowSerializedClass("test.serial.SerialTally");
}

} // namespace
