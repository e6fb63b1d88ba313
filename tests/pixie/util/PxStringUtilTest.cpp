/*
 * Checks the text helpers of PxStringUtil against exact strings, mostly from tables of input and
 * expected output. The groups cover numbers and units, edits and casing, parsed lists, class
 * names, URLs, CSV grids and debug strings. Most calls depend on their arguments alone. The debug
 * string test also depends on the precision held by PxG::debugger and on the shared pool of label
 * pairs, so it restores the first and measures the second.
 */
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxHorizontalAlign.h"
#include "pixie/util/PxStringUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pxstringutiltest {

using S = PxStringUtil;
using rt::Dynamic;

namespace {
rt::Ref<rt::Array> array(std::initializer_list<Dynamic> items) { return rt::make<rt::Array>(items); }
} // namespace

// Fractions are cut, not rounded: 59.999 gives 0:59, or 0:59.99 with hundredths, and never rolls
// over to the next minute. Seconds below ten get a leading zero.
TEST(PxStringUtil, TimeAndTicks) {
    struct Case {
        double seconds;
        bool hundredths;
        const char* text;
    };
    const Case cases[] = {
        {75.5, false, "1:15"}, {75.5, true, "1:15.50"}, {5, false, "0:05"},     {600, false, "10:00"},
        {59.999, false, "0:59"}, {59.999, true, "0:59.99"}, {-5, false, "0:0-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(S::formatTime(c.seconds, c.hundredths), c.text) << c.seconds;
    // The order of the two tick values does not matter. The difference is in milliseconds, so 2000
    // and 500 give 1.5s.
    EXPECT_EQ(S::formatTicks(2000, 500), "1.5s");
    EXPECT_EQ(S::formatTicks(0, 3000), "3s");
    // The difference is 4294967295 ms, which does not fit 32 bits, so it has to be taken in a
    // wider type.
    EXPECT_EQ(S::formatTicks(INT32_MIN, INT32_MAX), "4294967.295s"); // no 32-bit overflow
}

// Money groups the whole part in threes and keeps the zeros inside a group, as in 1,005.07; the
// non-English style swaps comma and point. The minus sign survives when the whole part is 0. Bytes
// move up a unit at 1024, so 1023 stays in Bytes and 1536 becomes 1.5kB. The units end at PB, so
// larger amounts just grow in number.
TEST(PxStringUtil, MoneyAndBytes) {
    struct Money {
        double amount;
        bool decimals, english;
        const char* text;
    };
    const Money money[] = {
        {1000000, true, true, "1,000,000.00"}, {1000, false, true, "1,000"},  {1234, true, false, "1.234,00"},
        {-0.5, true, true, "-0.50"},           {0.29, true, true, "0.28"},     {0, true, true, "0.00"},
        {0, false, true, "0"},                 {1000000, false, true, "1,000,000"}, {1005.07, true, true, "1,005.07"},
    };
    for (const Money& m : money) EXPECT_EQ(S::formatMoney(m.amount, m.decimals, m.english), m.text) << m.amount;
    // The grouping loop never reaches 0 for an infinite amount.
    EXPECT_EQ(S::formatMoney(std::numeric_limits<double>::infinity(), false), "Infinity");

    struct Bytes {
        double bytes;
        int precision;
        const char* text;
    };
    const Bytes bytes[] = {{1536, 2, "1.5kB"}, {100, 2, "100Bytes"}, {1048576, 2, "1MB"},
                           {1023, 2, "1023Bytes"}, {1024, 2, "1kB"}, {1500, 0, "1kB"},
                           {1024.0 * 1024 * 1024 * 1024 * 1024 * 2048, 2, "2048PB"}};
    for (const Bytes& b : bytes) EXPECT_EQ(S::formatBytes(b.bytes, b.precision), b.text);
}

TEST(PxStringUtil, TextEdits) {
    EXPECT_EQ(S::insert("héllo", 2, "-"), "hé-llo"); // characters, not bytes
    // Every occurrence goes: b-an-an-a leaves "ba".
    EXPECT_EQ(S::remove("banana", "an"), "ba");
    EXPECT_TRUE(S::contains("banana", "nan"));
    EXPECT_EQ(S::filterDigits("a1b2 3"), "123");
    // Italic wraps bold, and bold wraps the font tag. The colour is passed without its number
    // sign, which the function adds.
    EXPECT_EQ(S::htmlFormat("text", 12, "FFFFFF", true, true),
              "<i><b><font size='12' color='#FFFFFF'>text</font></b></i>");
    // A missing colour falls back to white.
    EXPECT_EQ(S::htmlFormat("t", 8, std::nullopt), "<font size='8' color='#FFFFFF'>t</font>");
    // The comma and the space after it share one underscore, and the exclamation mark leaves one
    // at the end.
    EXPECT_EQ(S::toUnderscoreCase("Hello, World!"), "hello_world_");
    EXPECT_EQ(S::formatArray(Dynamic(array({Dynamic(1), Dynamic("a"), Dynamic()}))), "1, a, null");
    EXPECT_EQ(S::formatArray(Dynamic(array({}))), "");
    // A value that is no array gives the same empty text as an empty array.
    EXPECT_EQ(S::formatArray(Dynamic(3)), "");
    auto map = rt::make<rt::Map>();
    map->set(Dynamic("a"), Dynamic(1));
    map->set(Dynamic("b"), Dynamic(2));
    // Only the keys are listed; the values 1 and 2 do not appear.
    EXPECT_EQ(S::formatStringMap(Dynamic(map)), "a, b");
}

// Small words such as "of" and "the" stay in lower case except at the start of the title. Words
// that read as Roman numerals go to capitals. Input in capitals is lowered first, so AND ends as
// "and", and runs of spaces keep their length.
TEST(PxStringUtil, TitleCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"the lord of the rings ii", "The Lord of the Rings II"},
        {"a remix mix", "A Remix MIX"}, // "mix" reads as a numeral
        {"i am here", "I Am Here"},
        {"two  spaces", "Two  Spaces"},
        {"SHOUTING AND MORE", "Shouting and More"},
    };
    for (const Case& c : cases) EXPECT_EQ(S::toTitleCase(c.in), c.out);
}

TEST(PxStringUtil, NumberLists) {
    // One entry comes out for each comma-separated part: a part that is no number gives 0, leading
    // space is skipped, 0x1F is read as hexadecimal 31, and 12ab keeps its leading digits.
    auto ints = S::toIntArray(std::string("1,x,3, 0x1F,12ab,-4"));
    ASSERT_TRUE(ints);
    const int expected[] = {1, 0, 3, 31, 12, -4};
    ASSERT_EQ(ints->length(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(ints->get(i).isInt());
        EXPECT_EQ(ints->get(i).asInt(), expected[i]);
    }
    // An empty or missing text gives null, not an array of length 0.
    EXPECT_FALSE(S::toIntArray(std::string("")));
    EXPECT_FALSE(S::toIntArray(std::nullopt));

    auto floats = S::toFloatArray(std::string("1.5,a"));
    ASSERT_EQ(floats->length(), 2);
    EXPECT_EQ(floats->get(0).asFloat(), 1.5);
    // A float list can mark an unreadable part as NaN, where the integer list gives 0.
    EXPECT_TRUE(std::isnan(floats->get(1).asFloat()));

    auto names = array({Dynamic("b"), Dynamic("A"), Dynamic("c")});
    // The array is sorted in place and the same one is returned.
    EXPECT_EQ(S::sortAlphabetically(names), names);
    EXPECT_EQ(names->toString(), "[A,b,c]");
}

// Names are accepted from an instance or from a class value. The flag cuts the package and keeps
// what follows the last separator. A null value has no name, which is reported as an empty
// optional and not as empty text.
TEST(PxStringUtil, Names) {
    auto object = rt::make<PxObject>();
    EXPECT_EQ(S::getClassName(Dynamic(object)), std::optional<std::string>("pixie.PxObject"));
    EXPECT_EQ(S::getClassName(Dynamic(object), true), std::optional<std::string>("PxObject"));
    EXPECT_EQ(S::getClassName(Dynamic::fromClass(&PxRect::staticClass()), true), std::optional<std::string>("PxRect"));
    EXPECT_FALSE(S::getClassName(Dynamic()).has_value());
    EXPECT_TRUE(S::sameClassName(Dynamic(object), Dynamic::fromClass(&PxObject::staticClass())));
    EXPECT_TRUE(S::sameClassName(Dynamic(), Dynamic(2)));
    EXPECT_EQ(S::getEnumName(rt::toDynamic(PxHorizontalAlign::LEFT)),
              std::optional<std::string>("pixie.util.PxHorizontalAlign"));
    // Double colons count as package separators and become dots when the full name is kept.
    EXPECT_EQ(S::formatPackage(std::string("pkg::sub::Name"), true), std::optional<std::string>("Name"));
    EXPECT_EQ(S::formatPackage(std::string("pkg::Name")), std::optional<std::string>("pkg.Name"));
    EXPECT_FALSE(S::formatPackage(std::nullopt).has_value());
}

// The host loses the scheme, user, port and path, is lowered in case and has its percent codes
// decoded. The domain is its last two labels, so a.b.c.example.org gives example.org. It is empty
// for a single label, a numeric address and a host with a space in it.
TEST(PxStringUtil, HostsAndDomains) {
    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    };
    const Case cases[] = {
        {"https://user@Www.Example.COM:8080/path?q=1", "www.example.com", "example.com"},
        {"a.b.c.example.org", "a.b.c.example.org", "example.org"},
        {"http://localhost:3000/", "localhost", ""},
        {"localhost", "localhost", ""},
        {"http://192.168.0.1/x", "192.168.0.1", ""},
        {"http://my%20host.net", "my host.net", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(S::getDomain(c.url), c.domain) << c.url;
    }
}

TEST(PxStringUtil, Csv) {
    auto grid = array({Dynamic(0), Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4)});
    // Five cells at width 2 make two full rows, and the fifth cell is left out.
    EXPECT_EQ(S::arrayToCSV(grid, 2), "0, 1\n2, 3");
    // Inverting swaps 0 and 1; the 2 and the 3 pass through unchanged.
    EXPECT_EQ(S::arrayToCSV(grid, 2, true), "1, 0\n2, 3");
    // A width of 0 gives empty text.
    EXPECT_EQ(S::arrayToCSV(grid, 0), "");

    // Black, white / red, black.
    auto bitmap = rt::make<platform::BitmapData>(2, 2, false, 0xFF000000);
    bitmap->setPixel32(1, 0, 0xFFFFFFFF);
    bitmap->setPixel32(0, 1, 0xFFFF0000);
    // Without a colour map black becomes 1 and other colours 0, so white and red look the same
    // here.
    EXPECT_EQ(S::bitmapToCSV(bitmap.get()), "1, 0\n0, 1");
    EXPECT_EQ(S::bitmapToCSV(bitmap.get(), true), "0, 1\n1, 0");
    // A scale of 2 turns each pixel into a 2 × 2 block of equal cells.
    EXPECT_EQ(S::bitmapToCSV(bitmap.get(), false, 2), "1, 1, 0, 0\n1, 1, 0, 0\n0, 0, 1, 1\n0, 0, 1, 1");
    EXPECT_EQ(bitmap->width(), 2); // the caller's bitmap is not scaled
    auto colors = array({Dynamic(static_cast<int32_t>(0xFFFF0000)), Dynamic(static_cast<int32_t>(0xFF000000))});
    // With a map, each cell is the index of its colour: red 0, black 1, and -1 for white, which
    // the map does not hold.
    EXPECT_EQ(S::bitmapToCSV(bitmap.get(), false, 1, colors), "1, -1\n0, 1");
    EXPECT_EQ(colors->get(0).asInt(), 0xFF0000); // alpha dropped in the caller's map
    EXPECT_THROW(S::bitmapToCSV(bitmap.get(), false, 100000), rt::Error);

    EXPECT_EQ(S::imageToCSV(Dynamic("no/such/image.png")), "");
}

TEST(PxStringUtil, DebugStringRoundsAtTheDebuggerPrecisionAndReturnsThePairs) {
    // The debugger whose precision is read next has to exist first.
    PxG::staticInit();
    const int saved = PxG::debugger->precision;
    PxG::debugger->precision = 1;
    auto point = PxPoint::get(1.23456, 2);
    EXPECT_EQ(point->toString(), "(x: 1.2 | y: 2)");
    PxG::debugger->precision = 3;
    // The precision is read when the text is made, not when the point is, so the same point prints
    // differently. Whole numbers get no decimals.
    EXPECT_EQ(point->toString(), "(x: 1.235 | y: 2)");
    point->put();

    auto first = LabelValuePair::weak(Dynamic("label"), Dynamic("text "));
    auto second = LabelValuePair::weak(Dynamic("n"), Dynamic(0.5));
    // Measured after both pairs are taken, so the rise by two shows that getDebugString gave both
    // back.
    const int pooled = LabelValuePair::_pool()->get_length();
    EXPECT_EQ(S::getDebugString(array({Dynamic(first), Dynamic(second)})), "(label: text  | n: 0.5)");
    EXPECT_EQ(LabelValuePair::_pool()->get_length(), pooled + 2);
    EXPECT_TRUE(first->label.isNull()); // given back and cleared
    PxG::debugger->precision = saved;
}

} // namespace pxstringutiltest
