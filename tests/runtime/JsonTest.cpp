/*
 * Pins down how JSON text becomes Dynamic values and how values become text again. Fixed examples
 * cover kinds, key order, escapes, layout and the place of errors, while seeded random texts cover
 * the many shapes of numbers. Where a reader could take several routes to one result, the expected
 * value comes from an independent judge: from_chars for the value of a number, and rapidjson for
 * grammar, string decoding and error positions. The registered classes in the first part serve the
 * writer tests, which look at which members of an instance reach the text.
 */
#include "runtime/Json.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using rt::Dynamic;

namespace {

const rt::EnumInfo& inputKind() {
    static const rt::EnumInfo info("test.json.InputKind", {{"DIGITAL", 0}, {"ANALOG", 0}});
    return info;
}

// Mixes plain fields, a stored property behind accessors, a computed property and a method, so
// that one written instance shows which of them reach the text.
class JsonBase : public rt::Object {
    PX_CLASS(JsonBase, rt::Object)
public:
    int steamHandle = -1;
    double width = 0;
    bool active = false;
    bool get_active() const { return !active; } // the stored value is what gets written
    bool set_active(bool v) { return active = v; }
    // Has no storage behind it; with a width of 4 it would give 8, a value that must not turn up
    // in the written instance.
    double get_area() const { return width * 2; }
    void poke() {}
};

class JsonAction : public JsonBase {
    PX_CLASS(JsonAction, JsonBase)
public:
    std::string name = "accept";
    // Registered like any other field, but what it holds is a function, so the writer has to drop
    // it by its value and not by its registration.
    rt::Ref<rt::Function> callback;
    double get_half() const { return width / 2; }
};

} // namespace

PX_REGISTER(JsonBase, "test.json.JsonBase") {
    r.field("steamHandle", &JsonBase::steamHandle);
    r.field("width", &JsonBase::width);
    // The leading member pointer gives this property storage, and that is what the writer reads.
    // The next property has a getter alone and is left out.
    r.property("active", &JsonBase::active, &JsonBase::get_active, &JsonBase::set_active);
    r.property("area", &JsonBase::get_area);
    r.method("poke", &JsonBase::poke);
}
PX_REGISTER(JsonAction, "test.json.JsonAction") {
    r.field("name", &JsonAction::name);
    r.property("half", &JsonAction::get_half);
    r.field("callback", &JsonAction::callback);
}

namespace {

TEST(JsonRead, KindsOfValues) {
    // The shape of a number decides its kind before its size does: 2.0 and 1e2 are whole but read
    // as Float. Without point or exponent the 32-bit range decides, so -2147483648 is still Int
    // and 2147483648, one past the top, is Float.
    Dynamic v = rt::Json::parse(R"({"i": 3, "neg": -2147483648, "big": 2147483648,
        "f": 2.0, "e": 1e2, "s": "a\"b\\c\u00e9\ud83c\udfb5", "t": true, "n": null, "a": [1, [], {}]})");
    ASSERT_TRUE(v.isAnon());
    const std::pair<const char*, rt::Kind> kinds[] = {
        {"i", rt::Kind::Int},   {"neg", rt::Kind::Int},    {"big", rt::Kind::Float}, {"f", rt::Kind::Float},
        {"e", rt::Kind::Float}, {"s", rt::Kind::String},   {"t", rt::Kind::Bool},    {"n", rt::Kind::Null},
        {"a", rt::Kind::Array},
    };
    for (auto [key, kind] : kinds) EXPECT_EQ(v.field(key).kind(), kind) << key;
    EXPECT_EQ(v.field("neg").asInt(), INT32_MIN);
    EXPECT_EQ(v.field("big").asFloat(), 2147483648.0);
    // The escape for U+00E9 becomes two UTF-8 bytes, and the surrogate pair d83c dfb5 joins into
    // the single character U+1F3B5, four bytes long.
    EXPECT_EQ(v.field("s").asString(), "a\"b\\c\xC3\xA9\xF0\x9F\x8E\xB5");
    EXPECT_EQ(v.field("a").toString(), "[1,[],{}]");
}

TEST(JsonRead, FullPrecisionNumbers) {
    EXPECT_EQ(rt::Json::parse("0.1").asFloat(), 0.1);
    EXPECT_EQ(rt::Json::parse("2.2250738585072014e-308").asFloat(), 2.2250738585072014e-308);
    // 2^53 + 1 has no double of its own and lies halfway between two neighbours; the tie goes to
    // the even one, 2^53.
    EXPECT_EQ(rt::Json::parse("[9007199254740993]").at(0).asFloat(), 9007199254740992.0);
    // A long run of zeros before the digits once read past a table of powers.
    std::string tiny = "[20,0." + std::string(400, '0') + "2]";
    EXPECT_EQ(rt::Json::parse(tiny).at(1).asFloat(), 0.0);
    // After 300 zeros the digit 2 stands in the 301st place, which makes 2.5e-301, well inside the
    // normal range. Long runs of zeros must therefore be counted and not simply taken for zero.
    EXPECT_EQ(rt::Json::parse("0." + std::string(300, '0') + "25").asFloat(), 2.5e-301);
    EXPECT_EQ(rt::Json::parse("1e-400").asFloat(), 0.0);
    EXPECT_EQ(rt::Json::parse("-12345678901").asFloat(), -12345678901.0);
    EXPECT_EQ(rt::Json::parse("-7").kind(), rt::Kind::Int);
    try {
        rt::Json::parse("[1e400]");
        ADD_FAILURE() << "parsed";
    } catch (const rt::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("Number too big to be stored in double."), std::string::npos) << e.what();
    }
}

// Short numbers take a quicker road than long ones; both must give the
// correctly rounded double (what from_chars gives) and the same kinds.
TEST(JsonRead, ShortAndLongNumbersReadAlike) {
    auto expected = [](const std::string& text) {
        // from_chars leaves d alone when the value is out of range, so a text that overflows would
        // be judged against 0; the callers keep to texts within range.
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        return d;
    };
    // Demands the kind Float, so callers must pass a text with a point or an exponent. The sign
    // bit is compared apart from the value because -0.0 == 0.0 holds.
    auto expectSame = [&](const std::string& text) {
        const Dynamic v = rt::Json::parse("[" + text + "]").at(0);
        ASSERT_EQ(v.kind(), rt::Kind::Float) << text;
        const double want = expected(text);
        EXPECT_TRUE(v.asFloat() == want && std::signbit(v.asFloat()) == std::signbit(want))
            << text << " read " << v.asFloat() << ", want " << want;
    };
    // Edges of the quick road: 2^53 and one past it, 22 and 23 places,
    // 19 and 20 digits, negative zero, leading zeros in the fraction.
    for (const char* text : {"9007199254740992.0", "9007199254740993.0", "900719925474099.3", "0.9007199254740993",
                             "1.0000000000000000000001", "1.00000000000000000000001", "0.0000000000000000000001",
                             "1234567890.123456789", "12345678901.23456789", "-0.0", "-0.5", "0.1", "0.30000000000000004",
                             "96.77419354838709", "1064.5161290322582", "-1.5", "0.000001", "4503599627370496.5",
                             // Exponents: the quick road takes a power of ten within 22 either way.
                             "1e22", "1e23", "1e-22", "1e-23", "9007199254740992e22", "9007199254740993e-5",
                             "123.456e-20", "123.456e-21", "0.5e1", "12E+2", "-2.5E-3", "-0e5", "0e-5", "1e0",
                             "1234567890123456789e-3", "12345678901234567890e-3", "0.0000000000000000000001234e20",
                             "5e-324", "1.7976931348623157e308", "1e0001", "1e-0022", "1e00023"})
        expectSame(text);
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937_64 random(43);
    for (int n = 0; n < 20000; ++n) {
        // One to twenty places after up to five whole digits: the total crosses both the 19-digit
        // and the 22-place edge, so the loop meets either road.
        const int places = 1 + static_cast<int>(random() % 20);
        std::string text = (random() % 4 == 0 ? "-" : "") + std::to_string(random() % 100000) + ".";
        for (int k = 0; k < places; ++k) text += static_cast<char>('0' + random() % 10);
        expectSame(text);
    }
    for (int n = 0; n < 20000; ++n) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        // A point position of 0 or of digits writes no point at all, so some of these texts are
        // whole numbers followed by an exponent.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point && k > 0) text += '.';
            // JSON allows a leading zero only when it stands alone before the point or the
            // exponent. The first digit may thus be 0 when point is 1, as in "0.47", or when it is
            // the only digit; otherwise it is drawn from 1 to 9.
            text += static_cast<char>('0' + (k == 0 && digits > 1 && point != 1 ? 1 + random() % 9 : random() % 10));
        }
        text += random() % 2 ? "e" : "E";
        // Gives -30 to 30, which reaches past the limit of 22 on both sides.
        const int exponent = static_cast<int>(random() % 61) - 30;
        text += (exponent >= 0 && random() % 2 ? "+" : "") + std::to_string(exponent);
        expectSame(text);
    }
    // Integers up to nine digits and beyond: 32-bit ones stay integers.
    const std::pair<const char*, rt::Kind> kinds[] = {
        {"0", rt::Kind::Int},          {"-0", rt::Kind::Int},          {"999999999", rt::Kind::Int},
        {"-999999999", rt::Kind::Int}, {"2147483647", rt::Kind::Int},  {"-2147483648", rt::Kind::Int},
        {"2147483648", rt::Kind::Float}, {"1000000000", rt::Kind::Int}, {"12345678901234567890", rt::Kind::Float},
        {"-2147483649", rt::Kind::Float}, {"999999999999999999", rt::Kind::Float},
        {"-999999999999999999", rt::Kind::Float}, {"9007199254740993", rt::Kind::Float},
        {"1234567890123456789", rt::Kind::Float}, {"-9223372036854775808", rt::Kind::Float},
        {"99999999999999999999999", rt::Kind::Float},
    };
    for (auto [text, kind] : kinds) {
        // A 32-bit integer is Int even when written as "-0"; the comparison of values below passes
        // for it because 0 and -0.0 are equal.
        const Dynamic v = rt::Json::parse(std::string("[") + text + "]").at(0);
        EXPECT_EQ(v.kind(), kind) << text;
        EXPECT_EQ(v.asFloat(), expected(text)) << text;
    }
    for (int n = 0; n < 5000; ++n) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + (k == 0 && digits > 1 ? 1 + random() % 9 : random() % 10));
        const double want = expected(text);
        const Dynamic v = rt::Json::parse("[" + text + "]").at(0);
        // Judging the range on the double is exact: integers of this size have doubles of their
        // own, and rounding cannot bring a larger one back inside. For 2147483648 the test against
        // INT32_MAX fails, so Float is expected.
        EXPECT_EQ(v.kind(), want >= INT32_MIN && want <= INT32_MAX ? rt::Kind::Int : rt::Kind::Float) << text;
        EXPECT_EQ(v.asFloat(), want) << text;
    }
}

// The parsing library's own conversion read 0e40 as 2.36e21 and read
// outside its tables (a crash) for a fraction of 400 zeros; numbers far
// outside the double range round to zero or are refused as too big.
TEST(JsonRead, ExtremeNumbersRoundOrAreRefused) {
    EXPECT_EQ(rt::Json::parse("0e40").asFloat(), 0.0);
    EXPECT_EQ(rt::Json::parse("[0." + std::string(400, '0') + "1]").at(0).asFloat(), 0.0);
    // The exponent undoes the zeros: the 5 stands in place 401, so the value is 5e-401 times
    // 1e400, or 0.5. Neither part may be rounded to zero or refused before the two are combined.
    EXPECT_EQ(rt::Json::parse("0." + std::string(400, '0') + "5e400").asFloat(), 0.5);
    EXPECT_EQ(rt::Json::parse("1e-99999999999").asFloat(), 0.0);
    // A value too small for a double becomes zero but keeps its sign.
    EXPECT_TRUE(std::signbit(rt::Json::parse("-0.5e-400").asFloat()));
    EXPECT_EQ(rt::Json::parse("[0.0000000000000000000000000000001e-2147483647]").at(0).asFloat(), 0.0);
    EXPECT_EQ(rt::Json::parse("-0").kind(), rt::Kind::Int);
    // One below -2^63, so it fits no 64-bit integer; the nearest double is -2^63 itself.
    EXPECT_EQ(rt::Json::parse("[-9223372036854775809]").at(0).asFloat(), -9223372036854775808.0);
    for (const char* text : {"[1, 1e400]", "[1, -123456789e99999999999]"}) {
        try {
            rt::Json::parse(text);
            ADD_FAILURE() << text;
        } catch (const rt::JsonError& e) {
            // Both texts open with "[1, ", four characters, so the number starts in column 5. The
            // position is that of its first character and not of the place where the overflow
            // shows.
            EXPECT_EQ(e.column, 5u) << text; // where the number starts
            EXPECT_NE(std::string(e.what()).find("Number too big to be stored in double."), std::string::npos)
                << e.what();
        }
    }
}

TEST(JsonRead, DuplicateKeyKeepsFirstPlaceAndLastValue) {
    Dynamic v = rt::Json::parse(R"({"a": 1, "b": 2, "a": 3})");
    // The second "a" replaces the value in the slot made by the first, so the order stays a, b
    // although a was written last.
    EXPECT_EQ(v.asAnon()->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.field("a"), Dynamic(3));
}

TEST(Json, KeyOrderSurvivesReadAndWrite) {
    const std::string text = R"({"zebra":1,"apple":{"y":true,"b":null,"x":[]},"mango":"m","0":0})";
    Dynamic v = rt::Json::parse(text);
    // Keys keep the order in which they came, without sorting; "0" gets no special place as a
    // number and stays last.
    EXPECT_EQ(v.asAnon()->keys(), (std::vector<std::string>{"zebra", "apple", "mango", "0"}));
    EXPECT_EQ(rt::Json::stringify(v), text);
}

TEST(Json, AbsentAndNullKeysDiffer) {
    Dynamic v = rt::Json::parse(R"({"present": null})");
    EXPECT_TRUE(v.asAnon()->has("present"));
    EXPECT_FALSE(v.asAnon()->has("absent"));
    EXPECT_TRUE(v.field("present").isNull());
    // Reading an absent key gives null just as a stored null does, so only has() can tell them
    // apart. The writer goes by presence: a key set to null is written.
    EXPECT_TRUE(v.field("absent").isNull());
    v.asAnon()->set("later", Dynamic());
    EXPECT_EQ(rt::Json::stringify(v), R"({"present":null,"later":null})");
    EXPECT_EQ(rt::Json::stringify(rt::newAnon()), "{}");
}

TEST(JsonWrite, Numbers) {
    const double inf = std::numeric_limits<double>::infinity();
    // Whole doubles lose their fraction, 0.1 + 0.2 is written as 0.3 and not with its last digits,
    // and -0.0 loses its sign. JSON has no spelling for NaN or the infinities, so they become
    // null. Writing is therefore not lossless, and only the text can be expected to stay the same.
    Dynamic v = rt::newArray({2.0, -3.0, 0.5, 0.1 + 0.2, 1e21, -0.0, std::nan(""), inf, -inf, 7, INT32_MIN});
    EXPECT_EQ(rt::Json::stringify(v), "[2,-3,0.5,0.3,1e+21,0,null,null,null,7,-2147483648]");
    // Whatever is written reads back.
    Dynamic back = rt::Json::parse(rt::Json::stringify(v));
    EXPECT_EQ(back.at(0), Dynamic(2));
    // Place 4 held 1e21, written as 1e+21, which the reader must accept with its plus sign.
    EXPECT_EQ(back.at(4).asFloat(), 1e21);
    EXPECT_TRUE(back.at(6).isNull());
}

TEST(JsonWrite, StringEscapes) {
    std::string raw = "q\"b\\s/\b\f\n\r\t";
    raw += '\x01';
    raw += '\x1f';
    raw += "\x7f\xC3\xA9\xF0\x9F\x8E\xB5";
    // Added as a single char, because appending a C string would stop at the NUL and add nothing.
    raw += '\0';
    const std::string out = rt::Json::stringify(Dynamic(raw));
    EXPECT_EQ(out, "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xC3\xA9\xF0\x9F\x8E\xB5\\u0000\"");
    EXPECT_EQ(rt::Json::parse(out).asString(), raw);
    // Keys are escaped as well.
    auto o = rt::make<rt::Anon>();
    o->set("a\"b", Dynamic(1));
    EXPECT_EQ(rt::Json::stringify(Dynamic(o)), R"({"a\"b":1})");
}

TEST(JsonWrite, PrettyWithTabs) {
    Dynamic v = rt::Json::parse(R"({"name":"player","list":[{"a":1,"b":[]},2],"empty":{},"none":[]})");
    // Empty containers stay closed on one line at any depth, and a space follows the colon only in
    // this indented form.
    EXPECT_EQ(rt::Json::stringify(v, "\t"),
              "{\n"
              "\t\"name\": \"player\",\n"
              "\t\"list\": [\n"
              "\t\t{\n"
              "\t\t\t\"a\": 1,\n"
              "\t\t\t\"b\": []\n"
              "\t\t},\n"
              "\t\t2\n"
              "\t],\n"
              "\t\"empty\": {},\n"
              "\t\"none\": []\n"
              "}");
    // A lone value has no lines to indent, so the indent changes nothing.
    EXPECT_EQ(rt::Json::stringify(Dynamic(5), "\t"), "5");
    EXPECT_EQ(rt::Json::stringify(rt::newArray({1, 2}), "  "), "[\n  1,\n  2\n]");
}

TEST(JsonWrite, MapsEnumsFunctionsAndClasses) {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    // The keys go in as 3 and then 1, and the text must keep that order. They are integers here
    // but are written in quotes, since a JSON key is a string.
    m->set(Dynamic(3), Dynamic("c"));
    m->set(Dynamic(1), Dynamic("a"));
    auto fn = rt::makeFunction([](rt::Args) { return Dynamic(); });
    Dynamic v = rt::newAnon({{"map", m},
                             {"kind", Dynamic(inputKind().createByName("ANALOG"))},
                             {"fn", fn},
                             {"fns", rt::newArray({fn})},
                             {"cls", Dynamic::fromClass(&rt::Anon::staticClass())}});
    // An enum value is written as its index, so ANALOG gives 1, and a class as its name. A
    // function vanishes together with its key in an object but leaves null in an array, where
    // dropping it would shift the later elements.
    EXPECT_EQ(rt::Json::stringify(v), R"({"map":{"3":"c","1":"a"},"kind":1,"fns":[null],"cls":"Anon"})");
}

TEST(JsonWrite, InstancesWriteStoredFieldsInDeclarationOrder) {
    auto a = rt::make<JsonAction>();
    // With this width the computed half would be 2 and area 8, so either would be easy to spot in
    // the text. The getter of active would say true, yet false is expected, because the stored
    // value is written.
    a->width = 4;
    a->callback = rt::makeFunction([](rt::Args) { return Dynamic(); });
    // Own fields first, then the base's; methods, computed properties and
    // function values are left out.
    EXPECT_EQ(rt::Json::stringify(Dynamic(a)), R"({"name":"accept","steamHandle":-1,"width":4,"active":false})");
}

TEST(JsonWrite, ReplacerSeesEveryKeyAndMayReshape) {
    auto a = rt::make<JsonAction>();
    // One instance stands in the list twice. Such a repeat is no cycle, and it must be written in
    // full both times.
    Dynamic doc = rt::newAnon({{"name", "player"}, {"actions", rt::newArray({a, a})}, {"secret", 1}});
    std::vector<std::string> keys;
    // The replacer runs before the writer goes into a value, and what it returns is walked in its
    // place. That is why each action adds only "name" to the keys and none of its own fields.
    rt::Json::Replacer replacer = [&](const Dynamic& key, const Dynamic& value) -> Dynamic {
        keys.push_back(key.toString());
        // Returning a function is the way to leave a key out, as functions are not written in
        // objects.
        if (key == Dynamic("secret")) return rt::makeFunction([](rt::Args) { return Dynamic(); }); // dropped
        if (auto* action = value.as<JsonAction>()) return rt::newAnon({{"name", action->name}});
        return value;
    };
    EXPECT_EQ(rt::Json::stringify(doc, replacer, "\t"),
              "{\n\t\"name\": \"player\",\n\t\"actions\": [\n\t\t{\n\t\t\t\"name\": \"accept\"\n\t\t},\n"
              "\t\t{\n\t\t\t\"name\": \"accept\"\n\t\t}\n\t]\n}");
    // The root comes first with an empty key, and array elements come with their index as key. The
    // dropped "secret" is still listed, since it had to be shown to the replacer before it could
    // be dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "name", "actions", "0", "name", "1", "name", "secret"}));
    // The root goes through the replacer too.
    EXPECT_EQ(rt::Json::stringify(Dynamic(1), [](const Dynamic&, const Dynamic&) { return Dynamic("x"); }), "\"x\"");
}

Dynamic randomValue(std::mt19937& rng, int depth) {
    // Beyond depth 4 only the five plain kinds are drawn, which ends the recursion; at most five
    // containers can lie inside one another.
    switch (rng() % (depth > 4 ? 5 : 7)) {
    case 0: return Dynamic();
    case 1: return Dynamic(rng() % 2 == 0);
    case 2: return Dynamic(static_cast<int>(rng()));
    case 3: return Dynamic(static_cast<double>(static_cast<int>(rng())) / (1 + rng() % 1000) * 1e-3);
    case 4: {
        std::string s;
        for (size_t n = rng() % 12; n > 0; --n) {
            // The pieces mix quotes, backslashes, control characters and characters of several
            // bytes, so that escaping meets them side by side. Each multi-byte character is one
            // piece and cannot be cut apart.
            static const char* const kPieces[] = {"a", "\"", "\\", "\n", "\x01", "\x1f", "\xC3\xA9", "\xF0\x9F\x8E\xB5", "/", " "};
            s += kPieces[rng() % std::size(kPieces)];
        }
        return Dynamic(s);
    }
    case 5: {
        auto arr = rt::make<rt::Array>();
        for (size_t n = rng() % 5; n > 0; --n) arr->push(randomValue(rng, depth + 1));
        return Dynamic(arr);
    }
    default: {
        auto obj = rt::make<rt::Anon>();
        // Seven possible names for up to four entries make repeated keys likely, so set() also
        // gets to overwrite. The tab at the end forces every key through escaping.
        for (size_t n = rng() % 5; n > 0; --n) obj->set("k" + std::to_string(rng() % 7) + "\t", randomValue(rng, depth + 1));
        return Dynamic(obj);
    }
    }
}

// Whatever the writer produces, the reader takes back to the same text.
TEST(Json, WriteReadWriteIsStable) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        Dynamic v = randomValue(rng, 0);
        for (const char* indent : {"", "\t"}) {
            std::string once = rt::Json::stringify(v, indent);
            // Compares texts and not values, because the first writing may round a double or turn
            // 2.0 into 2. After that nothing may change any more.
            ASSERT_EQ(rt::Json::stringify(rt::Json::parse(once), indent), once);
        }
    }
}

TEST(JsonWrite, CycleIsAnErrorNotACrash) {
    auto arr = rt::make<rt::Array>();
    // The array now holds itself, so a writer that merely followed elements would never come to an
    // end.
    arr->push(Dynamic(arr));
    EXPECT_THROW(rt::Json::stringify(Dynamic(arr)), rt::Error);
    arr->items.clear(); // break the cycle so the array is freed
}

// One refused text with the place and reason expected. Line and column count from 1, and what is
// the message that follows the position.
struct BadInput {
    const char* text;
    size_t line, column;
    const char* what;
};

TEST(JsonRead, InvalidInputSaysWhere) {
    const BadInput cases[] = {
        {"", 1, 1, "The document is empty."},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7, "Missing a colon after a name of object member."},
        {"[1, 2,]", 1, 7, "Invalid value."},
        {"{\"é\": x}", 1, 7, "Invalid value."}, // column in characters, not bytes
        {"[1] [2]", 1, 5, "The document root must not be followed by other values."},
        {"\"abc", 1, 5, "Missing a closing quotation mark in string."},
        {"// c\n1", 1, 1, "Invalid value."},
        {"NaN", 1, 1, "Invalid value."},
        // Whitespace is space, tab, line feed and carriage return only.
        {"[1,\f2]", 1, 4, "Invalid value."},
        {"[1,\v2]", 1, 4, "Invalid value."},
        {"[1,\xC2\xA0" "2]", 1, 4, "Invalid value."},
        {"[1]\f", 1, 4, "The document root must not be followed by other values."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            rt::Json::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const rt::JsonError& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, c.column);
            // The whole message is compared too, so the position in the words must agree with the
            // one in the error's fields.
            EXPECT_EQ(std::string(e.what()),
                      "Invalid JSON at line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": " +
                          c.what);
        }
    }
    // A NUL byte is not the end of the text.
    EXPECT_THROW(rt::Json::parse(std::string_view("[1]\0[2]", 7)), rt::JsonError);
    // The length 7 is needed, since a view made from the bare literal would end at the NUL. The
    // text above would then shrink to a valid "[1]", and this one would fail for its missing quote
    // instead.
    EXPECT_THROW(rt::Json::parse(std::string_view("[\"a\0b\"]", 7)), rt::JsonError);
    // One catch for every runtime error.
    EXPECT_THROW(rt::Json::parse("{"), rt::Error);
}

// Numbers are read by a quicker road than the library's where their shape
// allows, and by the library otherwise: whichever road a text takes, a
// fault is the library's own (the same message at the same place), and a
// number the library accepts reads as from_chars reads it, an integer that
// fits 32 bits as Int, one beyond the double range refused where it starts.
TEST(JsonRead, NumberFaultsAndValuesMatchTheLibrary) {
    auto check = [](const std::string& number) {
        // The shapes change what follows the number: the end of the text, a bracket, a comma, a
        // brace, a space or a line feed. A reader that looks ahead for the end of a number has to
        // stop correctly at each.
        for (const char* shape : {"%", "[%]", "[1,%,2]", "{\"a\":%}", "[% ]", "[\n\t%\n]"}) {
            std::string text = shape;
            const size_t at = text.find('%');
            text.replace(at, 1, number);
            SCOPED_TRACE(text);
            rapidjson::Document library;
            // With this flag the library checks the grammar but keeps the number as its own text.
            // Its verdict on faults is used while the conversion is left to from_chars.
            library.Parse<rapidjson::kParseNumbersAsStringsFlag>(text.data(), text.size());
            std::string fault;
            size_t faultAt = 0;
            if (library.HasParseError()) {
                fault = rapidjson::GetParseError_En(library.GetParseError());
                faultAt = library.GetErrorOffset();
            }
            // The number the library read (its end is where its grammar
            // stopped), as from_chars reads it.
            const rapidjson::Value* raw = nullptr;
            if (!library.HasParseError()) {
                // Only the shape "[1,%,2]" gives three elements, with the number in the middle; in
                // the other arrays it is the first. The result of our own reader is picked apart
                // the same way below.
                raw = library.IsArray() ? &library[library.Size() == 3 ? 1 : 0]
                      : library.IsObject() ? &library["a"] : &library;
            }
            std::optional<Dynamic> want;
            if (raw) {
                const std::string digits(raw->GetString(), raw->GetStringLength());
                const char* end = digits.data() + digits.size();
                const bool integer = digits.find_first_of(".eE") == std::string::npos;
                double d = 0;
                const auto [ptr, ec] = std::from_chars(digits.data(), end, d);
                // from_chars reports one and the same error for too large and too small.
                // parseFloat tells them apart: an infinite result means the number must be
                // refused, anything else is the rounded value to expect, as for 1e-400.
                if (ec == std::errc::result_out_of_range && std::abs(rt::parseFloat(digits)) == HUGE_VAL) {
                    fault = "Number too big to be stored in double.";
                    // The library accepted this text, so the fault is filled in by hand, at the
                    // place where the number was put in.
                    faultAt = at;
                } else {
                    if (ec == std::errc::result_out_of_range) {
                        d = rt::parseFloat(digits);
                    } else {
                        ASSERT_TRUE(ec == std::errc() && ptr == end) << digits;
                    }
                    // For "-0" the cast gives the integer 0, so the sign is gone from the expected
                    // value as well; "-0.0" has a point and keeps it as a double.
                    want = integer && d >= INT32_MIN && d <= INT32_MAX ? Dynamic(static_cast<int>(d)) : Dynamic(d);
                }
            }
            try {
                const Dynamic v = rt::Json::parse(text);
                // Reading is right only if no fault is expected. This line and its counterpart in
                // the handler catch a text that one side accepts and the other refuses.
                ASSERT_TRUE(fault.empty()) << "read, but the library says: " << fault;
                ASSERT_TRUE(want.has_value());
                const Dynamic got = v.isArray() ? v.at(v.asArray()->items.size() == 3 ? 1 : 0)
                                    : v.isAnon() ? v.field("a") : v;
                EXPECT_EQ(got.kind(), want->kind());
                EXPECT_TRUE(got.asFloat() == want->asFloat() && std::signbit(got.asFloat()) == std::signbit(want->asFloat()))
                    << "read " << got.asFloat() << ", want " << want->asFloat();
            } catch (const rt::JsonError& e) {
                ASSERT_FALSE(fault.empty()) << "refused (" << e.what() << "), but the library reads it";
                EXPECT_EQ(e.offset, faultAt) << e.what();
                EXPECT_TRUE(std::string_view(e.what()).ends_with(": " + fault)) << e.what() << " / " << fault;
            }
        }
    };
    // The list runs from broken signs, points and exponents to values on both sides of the double,
    // 64-bit and 32-bit limits. Zeros with huge exponents, such as 0e309, are there because they
    // must read as zero and not be refused for their exponent.
    for (const char* number :
         {"-", "--1", "-a", "+1", ".5", "-.5", "01", "-01", "00", "0x1", "1.", "-1.", "1.e5", "1.5.5", "1e", "1E",
          "1e+", "1e-", "1E+x", "1ee2", "1e2.5", "1e2e3", "0.", "0e", "-0", "-0.0", "0", "7", "-7", "12", "7.5", "7e1",
          "1e308", "1.5e308", "1e309", "10e308", "1.7976931348623157e308", "1.7976931348623159e308", "0.1e310",
          "0e308", "0e309", "-0e400", "0.0e310", "0.00000e312", "1e0001", "1e-0400", "1e-400", "-1e-400", "1e999", "1e-999", "4e-324", "1e-22", "1e23",
          "123456789012345678", "1234567890123456789", "12345678901234567890", "-9223372036854775808",
          "-9223372036854775809", "18446744073709551615", "18446744073709551616", "2147483647", "2147483648",
          "-2147483648", "-2147483649", "9007199254740993.0", "96.7741935483871", "193.54838709677418",
          "0.30000000000000004", "1.0000000000000000000001", "0.0000000000000000000001234e20"})
        check(number);
    // Integers at the double range's end (the library counts their digits
    // as a double), and fractions long enough to move its exponent limit.
    for (int digits : {300, 308, 309, 310, 400}) {
        // With 309 digits this is 1e308 and still fits, with 310 it is refused. The row of nines
        // below goes over one digit earlier, as 309 nines come close to 1e309.
        check("1" + std::string(static_cast<size_t>(digits - 1), '0'));
        check("-9" + std::string(static_cast<size_t>(digits - 1), '9'));
    }
    for (const char* exponent : {"e300", "e308", "e309", "e320", "e330", "e-5"})
        for (size_t zeros : {size_t(0), size_t(10), size_t(30)}) {
            // Zeros in the fraction offset the exponent: with 30 of them, e330 gives 1e299, which
            // fits, while e320 without any gives 1e319, which does not. A limit on the exponent
            // alone would get one of them wrong.
            check("0." + std::string(zeros, '0') + "1" + exponent);
            check("1." + std::string(zeros, '0') + "12345678901234567890" + exponent);
        }
    // Short texts of a number's characters, every road among them.
    std::mt19937_64 random(7);
    // Zero stands in here twice, so leading zeros and zero exponents turn up more often. Most
    // kinds of malformed number can be formed from these characters.
    const std::string_view alphabet = "0123456789.-+eE0";
    for (int n = 0; n < 3000; ++n) {
        std::string number;
        const size_t length = 1 + random() % 9;
        for (size_t k = 0; k < length; ++k) number += alphabet[random() % alphabet.size()];
        check(number);
    }
}

// Strings and keys without escapes are taken where they lie, others by the
// library: either way a string reads as the library decodes it, and a
// fault (a control character, a bad escape, no closing quote) is the
// library's own, at its place. Lengths around a word of eight cover the
// quote and the fault at every place of a word, and at the text's end.
TEST(JsonRead, StringFaultsAndValuesMatchTheLibrary) {
    // The bodies go between the quotes as they are. "tab\there" thus puts a raw control character
    // into the JSON and must be refused, while "a\\nb" is a proper escape. The last one, "end\\",
    // escapes the closing quote itself.
    std::vector<std::string> strings = {"", "a", "caf\xC3\xA9", "\xF0\x9F\x8E\xB5 note", "tab\there", "nul\x01",
                                        "\x1F", "\x7F", "a\\nb", "\\u00e9", "\\ud83c\\udfb5", "\\x", "\\u12",
                                        "\\ud83c", "\\/", "\\\"q\\\"", "end\\"};
    for (size_t length = 1; length <= 18; ++length)
        for (const char* odd : {"", "\t", "\\n", "\n"}) {
            std::string text(length, 'x');
            // The odd piece goes into the middle, at index 4 for a length of 8, so its place moves
            // as the length grows. An empty piece leaves a plain run, and 18 characters reach into
            // a third word of eight.
            text.insert(length / 2, odd);
            strings.push_back(text);
        }
    for (const std::string& body : strings)
        for (const char* shape : {"\"%\"", "[\"%\"]", "{\"%\": 1}", "{\"k\": \"%\"}", "[\"%"}) {
            std::string text = shape;
            text.replace(text.find('%'), 1, body);
            SCOPED_TRACE(text);
            rapidjson::Document library;
            library.Parse(text.data(), text.size());
            std::string want;
            if (library.HasParseError()) {
                // A fault and a decoded string share one form, so a single comparison covers both
                // outcomes, including one side reading what the other refuses.
                want = "fault at " + std::to_string(library.GetErrorOffset()) + ": " +
                       rapidjson::GetParseError_En(library.GetParseError());
            } else {
                // The string may be an element, the value of "k" or the key itself. None of the
                // bodies is "k", so finding that member tells the two object shapes apart.
                const rapidjson::Value& value = library.IsArray() ? library[0]
                                                : library.IsObject() && library.HasMember("k") ? library["k"]
                                                : library.IsObject() ? library.MemberBegin()->name : library;
                want = std::string(value.GetString(), value.GetStringLength());
            }
            // Read from a copy and, as a file's text, in its own storage
            // with no room after it.
            for (const bool inPlace : {false, true}) {
                std::string got;
                try {
                    std::string own = text;
                    own.shrink_to_fit();
                    // The in-place reader takes over the string and rewrites it, so each round
                    // builds its own and leaves text as it was for the copying reader.
                    const Dynamic v = inPlace ? rt::Json::parseFileInPlace(std::move(own), "f") : rt::Json::parse(text);
                    got = v.isArray() ? v.at(0).asString()
                          : v.isAnon() && v.asAnon()->has("k") ? v.field("k").asString()
                          : v.isAnon() ? v.asAnon()->keys().at(0) : v.asString();
                } catch (const rt::JsonError& e) {
                    const std::string what = e.what();
                    // Cuts the message at its last colon, which drops the position and leaves the
                    // form built for the library's fault. This relies on the library's messages
                    // having no colon of their own.
                    got = "fault at " + std::to_string(e.offset) + what.substr(what.rfind(':'));
                }
                EXPECT_EQ(got, want) << (inPlace ? "in place" : "copied");
            }
        }
}

// A file's text read in its own storage reads as its copy does: values,
// and faults at the same line and column even after strings (whose
// closing quotes the reader overwrites) and escapes (whose texts it
// rewrites, so those are read from a copy); numbers that end the text,
// where no padding follows, read whole.
TEST(JsonRead, TextReadInItsOwnStorageReadsAsItsCopy) {
    // Some texts fail only after one or more strings, often on a later line, where a line or
    // column counted from altered storage would come out wrong. The bare numbers end exactly where
    // the text does.
    const char* const texts[] = {
        R"({"a": "b", "c": [1, 2.5, "d"]})",
        "{\"a\": \"b\",\n \"c\": \"d\"\n x}",
        "{\"a\": \"line\\nbreak\",\n\"b\": x}",
        "[\"\\u00e9\\u00e9\\u00e9\", \"caf\xC3\xA9\", x]",
        "\xEF\xBB\xBF{\"a\":1}",
        "\xEF\xBB\xBF{\"a\":\"b\" x}",
        "12345678901",
        "-1234567.125",
        "[96.7741935483871,0.5e1,12345678901234567]",
        "96.7741935483871",
        "1e5",
        "7",
        "\"abc",
        "[1, 2",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string copied, inPlace;
        try {
            copied = rt::Json::stringify(rt::Json::parseFile(text, "f.json"));
        } catch (const rt::JsonError& e) {
            // A failure is turned into text with message, offset, line and column, so the
            // comparison at the end also holds the two readers to the same error, down to its
            // place.
            copied = std::string(e.what()) + " @" + std::to_string(e.offset) + ":" + std::to_string(e.line) + ":" +
                     std::to_string(e.column);
        }
        try {
            std::string own = text;
            own.shrink_to_fit();
            // Both readers are given the same name, so it cannot be the cause of a difference
            // between their messages.
            inPlace = rt::Json::stringify(rt::Json::parseFileInPlace(std::move(own), "f.json"));
        } catch (const rt::JsonError& e) {
            inPlace = std::string(e.what()) + " @" + std::to_string(e.offset) + ":" + std::to_string(e.line) + ":" +
                      std::to_string(e.column);
        }
        EXPECT_EQ(inPlace, copied);
    }
}

TEST(JsonRead, WhitespaceOfEachKindAndLength) {
    // Forty tabs are longer than a block of 32 bytes, so skipping that works in blocks would also
    // have to deal with a remainder.
    const std::string indent(40, '\t');
    // All four kinds of whitespace stand before, between and after the tokens, and the text ends
    // in a long run where skipping must stop at the end.
    const std::string text = " \t\r\n[\t1 ,\r\n" + indent + "2\n" + indent + ",\"a\"  ]\r\n" + indent;
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(text)), "[1,2,\"a\"]");
}

TEST(JsonRead, OptionalLeniencyAndByteOrderMark) {
    rt::Json::ReadOptions lenient;
    // Comments and trailing commas are both refused unless asked for, as the invalid inputs above
    // show.
    lenient.comments = true;
    lenient.trailingCommas = true;
    Dynamic v = rt::Json::parse("// note\n{\"a\": [1, 2,], /* x */ \"b\": 3,}", lenient);
    EXPECT_EQ(rt::Json::stringify(v), R"({"a":[1,2],"b":3})");
    // The byte order mark needs no option: it is skipped with the default settings.
    EXPECT_EQ(rt::Json::parse("\xEF\xBB\xBF{\"a\":1}").field("a"), Dynamic(1));
}

TEST(JsonRead, DepthIsLimited) {
    // The first text nests exactly as deep as allowed and the second one level deeper, so the pair
    // fixes the limit from both sides.
    std::string ok(rt::Json::kMaxDepth, '['), deep(rt::Json::kMaxDepth + 1, '[');
    ok += std::string(rt::Json::kMaxDepth, ']');
    deep += std::string(rt::Json::kMaxDepth + 1, ']');
    Dynamic v = rt::Json::parse(ok);
    EXPECT_TRUE(v.isArray());
    // The text is nothing but brackets, so an equal length shows that the writer, too, went down
    // to the deepest level allowed.
    EXPECT_EQ(rt::Json::stringify(v).size(), ok.size());
    try {
        rt::Json::parse(deep);
        ADD_FAILURE() << "parsed";
    } catch (const rt::JsonError& e) {
        // Looks for a single word, so the rest of the message can change freely.
        EXPECT_NE(std::string(e.what()).find("deep"), std::string::npos) << e.what();
    }
}

} // namespace
