/*
 * Exercises the UTF-8 and string helpers of rt and its stable sort, mostly by comparing results
 * with literals. Text beyond ASCII is written as byte escapes, so the expected bytes do not depend
 * on how the source is saved. Positions and lengths are in code points except where a byte offset
 * is asked for. The tests share one constant and no changing state, so they can run in any order,
 * and the random ones use fixed seeds so that a failure repeats.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// "aé🎵z": 1 + 2 + 4 + 1 bytes.
const std::string kMixed = "a\xC3\xA9\xF0\x9F\x8E\xB5z";

TEST(TextCodePoints, CountIndexAndSlice) {
    EXPECT_EQ(rt::utf8Length(kMixed), 4);
    EXPECT_EQ(rt::utf8Length(""), 0);
    EXPECT_EQ(rt::codePointAt(kMixed, 0), 'a');
    EXPECT_EQ(rt::codePointAt(kMixed, 1), 0xE9);
    EXPECT_EQ(rt::codePointAt(kMixed, 2), 0x1F3B5); // the whole code point, not a half
    EXPECT_EQ(rt::codePointAt(kMixed, 3), 'z');
    EXPECT_EQ(rt::codePointAt(kMixed, 4), -1);
    EXPECT_EQ(rt::codePointAt(kMixed, -1), -1);
    // The last argument is a count of code points, not an end index: two from index 1 are é (2
    // bytes) and the note (4 bytes), six bytes in all.
    EXPECT_EQ(rt::utf8Sub(kMixed, 1, 2), "\xC3\xA9\xF0\x9F\x8E\xB5");
    EXPECT_EQ(rt::utf8Sub(kMixed, 2), "\xF0\x9F\x8E\xB5z");
    EXPECT_EQ(rt::utf8Sub(kMixed, 3, 10), "z");
    EXPECT_EQ(rt::utf8Sub(kMixed, 9, 1), "");
    // A negative start is raised to 0 instead of counting from the end, and the count is not
    // shortened for it: -3 with count 1 still gives one character.
    EXPECT_EQ(rt::utf8Sub(kMixed, -3, 1), "a");
    EXPECT_EQ(rt::utf8Sub(kMixed, 0, 0), "");
    // Turns a code point index into a byte offset: index 2 comes after 1 + 2 bytes, so 3. An index
    // past the end gives the size, which is still valid as an end position.
    EXPECT_EQ(rt::utf8Offset(kMixed, 2), 3u);
    EXPECT_EQ(rt::utf8Offset(kMixed, 99), kMixed.size());
    EXPECT_EQ(rt::codePoints(kMixed), (std::vector<char32_t>{'a', 0xE9, 0x1F3B5, 'z'}));
}

TEST(TextCodePoints, MalformedBytesCountOneEach) {
    const std::string cases[] = {
        "\x80",             // stray continuation
        "\xC3",             // truncated
        "\xC0\xAF",         // overlong "/" (two bad bytes)
        "\xED\xA0\x80",     // encoded surrogate (three bad bytes)
        "\xF4\x90\x80\x80", // past 0x10FFFF
        "\xFF",
    };
    // Paired with cases by index, and the loop is bounded by cases, so a new case needs a length
    // here too. No byte in these strings belongs to a valid sequence, so each length equals the
    // number of bytes.
    const int32_t lengths[] = {1, 1, 2, 3, 4, 1};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rt::utf8Length(cases[i]), lengths[i]) << i;
        EXPECT_EQ(rt::codePointAt(cases[i], 0), static_cast<int32_t>(rt::kReplacementChar)) << i;
    }
    // A bad byte in the middle does not swallow the good character after it.
    EXPECT_EQ(rt::codePointAt("\xE2\x82" "A", 1), static_cast<int32_t>(rt::kReplacementChar));
    // E2 and 82 take indexes 0 and 1, which leaves 'A' at 2. The literal is split because a hex
    // escape swallows the hex digits that follow it, and A is one.
    EXPECT_EQ(rt::codePointAt("\xE2\x82" "A", 2), 'A');
    // Slicing keeps the original bytes.
    EXPECT_EQ(rt::utf8Sub("x\xFFy", 1, 1), "\xFF");
}

TEST(TextCodePoints, Encode) {
    // A number that is no code point gives an empty string, while 0 gives one zero byte. That byte
    // is built with a count because a plain "\0" literal would convert to an empty string.
    const std::pair<int64_t, std::string> cases[] = {
        {'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F3B5, "\xF0\x9F\x8E\xB5"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0, std::string(1, '\0')},
        {0xD800, ""},    // surrogate half
        {0x110000, ""},  // past the last code point
        {-1, ""},
    };
    for (const auto& [cp, text] : cases) EXPECT_EQ(rt::encodeCodePoint(cp), text) << cp;
    std::string rebuilt;
    // Decoding and encoding must be inverses for valid text, so the rebuilt string has to match
    // byte for byte.
    rt::forEachCodePoint(kMixed, [&](char32_t cp, size_t) { rt::appendCodePoint(rebuilt, cp); });
    EXPECT_EQ(rebuilt, kMixed);
}

TEST(TextTrim, OnlyCodes9To13And32) {
    const std::string s = " \t\n\v\f\rmid dle\r\n ";
    EXPECT_EQ(rt::trim(s), "mid dle");
    EXPECT_EQ(rt::ltrim(s), "mid dle\r\n ");
    EXPECT_EQ(rt::rtrim(s), " \t\n\v\f\rmid dle");
    EXPECT_EQ(rt::trim("   "), "");
    // A no-break space (U+00A0) and other code points are kept.
    EXPECT_EQ(rt::trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    // A zero byte is not a blank. The length is passed because the constructor would otherwise
    // stop at that byte.
    EXPECT_EQ(rt::trim(std::string("\0x", 2)), std::string("\0x", 2));
}

TEST(TextCase, AsciiOnly) {
    // The bytes of é must pass through untouched; its capital would be C3 89.
    EXPECT_EQ(rt::toUpper("abc xyz 09 \xC3\xA9"), "ABC XYZ 09 \xC3\xA9");
    EXPECT_EQ(rt::toLower("ABC Idle \xC3\x89"), "abc idle \xC3\x89");
}

TEST(TextStrings, ReplaceSplitJoin) {
    EXPECT_EQ(rt::replaceAll("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(rt::replaceAll("aaaa", "aa", "b"), "bb"); // no overlaps
    EXPECT_EQ(rt::replaceAll("abc", "x", "y"), "abc");
    // An empty pattern puts the replacement between code points, not between the two bytes of é
    // and not at either end.
    EXPECT_EQ(rt::replaceAll("a\xC3\xA9" "b", "", "-"), "a-\xC3\xA9-b");
    EXPECT_EQ(rt::replaceAll("", "", "-"), "");

    using V = std::vector<std::string>;
    EXPECT_EQ(rt::split("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(rt::split(",a,", ","), (V{"", "a", ""}));
    // With a separator, empty text is still one empty part; with an empty separator the parts are
    // code points, so empty text has none.
    EXPECT_EQ(rt::split("", ","), (V{""}));
    EXPECT_EQ(rt::split("abc", "--"), (V{"abc"}));
    EXPECT_EQ(rt::split("x = 1 2", " = "), (V{"x", "1 2"}));
    EXPECT_EQ(rt::split("a\xC3\xA9", ""), (V{"a", "\xC3\xA9"}));
    EXPECT_TRUE(rt::split("", "").empty());
    EXPECT_EQ(rt::join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(rt::join({}, ", "), "");

    EXPECT_TRUE(rt::startsWith("idle0000", "idle"));
    EXPECT_FALSE(rt::startsWith("id", "idle"));
    EXPECT_TRUE(rt::endsWith("song.json", ".json"));
    EXPECT_TRUE(rt::contains("abc", "b"));
}

TEST(TextStrings, PadAndHex) {
    EXPECT_EQ(rt::lpad("7", "0", 3), "007");
    EXPECT_EQ(rt::lpad("1234", "0", 3), "1234");
    // An empty pad can never fill the width, so the text comes back as it is.
    EXPECT_EQ(rt::lpad("7", "", 3), "7");
    EXPECT_EQ(rt::rpad("ab", "-", 4), "ab--");
    EXPECT_EQ(rt::hex(255, 6), "0000FF");
    EXPECT_EQ(rt::hex(0xFF336699u, 8), "FF336699");
    EXPECT_EQ(rt::hex(0), "0");
}

// The comparison sees only key; seq records the place before sorting, which makes the order among
// equal keys visible.
struct Item {
    int key;
    int seq;
};

TEST(TextSort, StableWithIntComparison) {
    std::mt19937 rng(1234);
    std::vector<Item> items;
    // A thousand items over ten keys guarantee many ties, without which stability would go
    // untested.
    for (int i = 0; i < 1000; ++i) items.push_back({static_cast<int>(rng() % 10), i});
    rt::stableSort(items, [](const Item& a, const Item& b) { return a.key - b.key; });
    for (size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].key, items[i].key) << i;
        if (items[i - 1].key == items[i].key) {
            ASSERT_LT(items[i - 1].seq, items[i].seq) << i;
        }
    }
    // Descending through the comparison's sign.
    std::vector<int> v = {3, 1, 2, 5, 4};
    // A negative result puts the first argument first: for 5 and 3, b - a is -2, so 5 leads.
    rt::stableSort(v, [](int a, int b) { return b - a; });
    EXPECT_EQ(v, (std::vector<int>{5, 4, 3, 2, 1}));
    std::vector<int> none;
    rt::stableSort(none, [](int a, int b) { return a - b; });
    EXPECT_TRUE(none.empty());
}

TEST(TextSort, InconsistentComparisonStaysInBounds) {
    // Comparisons from scripts may be random; the result must still be a
    // permutation of the input.
    std::mt19937 rng(99);
    std::vector<int> v(500);
    for (int i = 0; i < 500; ++i) v[i] = i;
    // Gives -1, 0 or 1 whatever the arguments, so answers may contradict each other, which
    // std::sort would not allow.
    rt::stableSort(v, [&](int, int) { return static_cast<int>(rng() % 3) - 1; });
    std::vector<bool> seen(500, false);
    for (int x : v) {
        // The range checks stop the test on failure because x is used as an index into seen just
        // below.
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 500);
        EXPECT_FALSE(seen[x]);
        seen[x] = true;
    }
}

TEST(TextSort, ThrowingComparisonLeavesVectorIntact) {
    std::vector<std::string> v = {"d", "b", "a", "c"};
    int calls = 0;
    EXPECT_THROW(rt::stableSort(v,
                                [&](const std::string& a, const std::string& b) {
                                    // Four strings cannot be ordered with two comparisons, so the
                                    // third call is reached while the sort is still under way.
                                    if (++calls == 3) throw std::runtime_error("script error");
                                    return a.compare(b);
                                }),
                 std::runtime_error);
    // The input was out of order, so moves left behind by the abandoned sort would show here.
    EXPECT_EQ(v, (std::vector<std::string>{"d", "b", "a", "c"}));
}

} // namespace
