/*
 * Checks that PxUnicodeUtil counts and cuts UTF-8 text by code points, not by bytes. The functions
 * are called directly first and then by name through the runtime's reflection, where null
 * arguments and the character buffer are covered too.
 */
#include "pixie/util/PxUnicodeUtil.h"

#include <gtest/gtest.h>

using rt::Dynamic;

TEST(PxUnicodeUtil, CountsCodePoints) {
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E, outside the basic plane
    EXPECT_EQ(PxUnicodeUtil::uLength(clef), 1);
    EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(clef, 0), 0x1D11E);
    // The clef takes four bytes but is one character, so index 1 is already past the end. That
    // gives no value, not an error.
    EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(clef, 1), std::nullopt);
    EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(clef, -1), std::nullopt);
    EXPECT_EQ(PxUnicodeUtil::uLength("h\xC3\xA9llo"), 5);
}

// A negative start counts from the end and stops at the first character. A negative length is
// taken off the length of the whole text: for abcdef from 2 with -2, that is 6 - 2 = 4 characters,
// hence cdef. When nothing remains, the result is empty.
TEST(PxUnicodeUtil, SubTable) {
    struct Case {
        const char* text;
        int start;
        std::optional<int> length;
        const char* expected;
    } cases[] = {
        {"abcdef", -2, std::nullopt, "ef"},  {"abcdef", 1, 2, "bc"},    {"abcdef", 0, -2, "abcd"},
        {"abcdef", 2, -2, "cdef"},           {"abc", 0, -5, ""},        {"abc", -9, std::nullopt, "abc"},
        {"abc", 5, std::nullopt, ""},        {"abc", 1, 0, ""},         {"a\xC3\xA9z", 1, 1, "\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxUnicodeUtil::uSub(c.text, c.start, c.length), c.expected) << c.text << " " << c.start;
}

TEST(PxUnicodeUtil, ReachableByName) {
    Dynamic cls = Dynamic::fromClass(rt::findClass("pixie.util.PxUnicodeUtil"));
    Dynamic sub2[] = {Dynamic("abcdef"), Dynamic(-2)};
    EXPECT_EQ(rt::callMethod(cls, "uSub", sub2), Dynamic("ef"));
    Dynamic at[] = {Dynamic("abc"), Dynamic(3)};
    EXPECT_TRUE(rt::callMethod(cls, "uCharCodeAt", at).isNull());
    Dynamic nulls[] = {Dynamic(), Dynamic()};
    EXPECT_EQ(rt::callMethod(cls, "uEquals", nulls), Dynamic(true));
    // Null equals null but differs from empty text.
    Dynamic mixed[] = {Dynamic(), Dynamic("")};
    EXPECT_EQ(rt::callMethod(cls, "equals", mixed), Dynamic(false));

    Dynamic buffer = Dynamic::fromClass(rt::findClass("pixie.util._PxUnicodeUtil.UnicodeBuffer_Impl_"));
    Dynamic none[] = {Dynamic()};
    // The buffer is passed as a plain value, so each call's result must be kept and handed to the
    // next.
    Dynamic b = rt::callMethod(buffer, "_new", none);
    EXPECT_EQ(b, Dynamic(""));
    Dynamic add1[] = {b, Dynamic(0x1D11E)};
    b = rt::callMethod(buffer, "addChar", add1);
    Dynamic bad[] = {b, Dynamic(0xD800)}; // a lone surrogate is no character
    b = rt::callMethod(buffer, "addChar", bad);
    Dynamic str[] = {b};
    EXPECT_EQ(rt::callMethod(buffer, "toString", str), Dynamic("\xF0\x9D\x84\x9E"));
}
