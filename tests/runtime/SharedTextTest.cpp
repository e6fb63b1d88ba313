/*
 * Checks that rt::SharedText and rt::SharedString behave like std::optional<std::string> and
 * std::string when values come from scripts, go back to them or are assigned in C++, while sharing
 * one string object between holders. A table of script values is run through the old and new kinds
 * side by side; the remaining tests cover absent against empty text and what a write to one holder
 * means for the others.
 */
#include "runtime/SharedText.h"

#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace SharedTextTest {

// What a script hands in, and what each kind must keep: the nullable text
// as std::optional<std::string> keeps it, the plain one as std::string.
struct Case {
    const char* what;
    rt::Dynamic in;
    std::optional<std::string> nullable;
    std::string plain;
};

// Null is the one input on which the two expectations part: the nullable text is absent, the plain
// one is "". Numbers and bools arrive as their text, so 2.5 gives "2.5".
std::vector<Case> cases() {
    return {
        {"null", rt::Dynamic(), std::nullopt, ""},
        {"empty text", rt::Dynamic(std::string()), std::string(), ""},
        {"text", rt::Dynamic("Hurt Note"), std::string("Hurt Note"), "Hurt Note"},
        {"long text", rt::Dynamic(std::string(100, 'x')), std::string(100, 'x'), std::string(100, 'x')},
        {"int", rt::Dynamic(5), std::string("5"), "5"},
        {"float", rt::Dynamic(2.5), std::string("2.5"), "2.5"},
        {"bool", rt::Dynamic(true), std::string("true"), "true"},
    };
}

} // namespace SharedTextTest



TEST(SharedText, ScriptValuesConvertAsTheOptionalAndPlainStringsDo) {
    for (const SharedTextTest::Case& c : SharedTextTest::cases()) {
        // The old kinds' own conversions are the reference.
        ASSERT_EQ(rt::fromDynamic<std::optional<std::string>>(c.in), c.nullable) << c.what;
        // An ASSERT, because the comparisons below mean nothing if the expected value itself is
        // off.
        ASSERT_EQ(rt::fromDynamic<std::string>(c.in), c.plain) << c.what;

        const auto nullable = rt::fromDynamic<rt::SharedText>(c.in);
        EXPECT_EQ(nullable.has_value(), c.nullable.has_value()) << c.what;
        EXPECT_EQ(nullable.optional(), c.nullable) << c.what;
        EXPECT_TRUE(nullable == c.nullable) << c.what;
        EXPECT_EQ(rt::toDynamic(nullable), rt::toDynamic(c.nullable)) << c.what;
        // Only an absent text goes back to a script as null; an empty one stays a string.
        EXPECT_EQ(rt::toDynamic(nullable).isNull(), !c.nullable) << c.what;

        const auto plain = rt::fromDynamic<rt::SharedString>(c.in);
        EXPECT_EQ(plain.str(), c.plain) << c.what;
        EXPECT_EQ(plain.empty(), c.plain.empty()) << c.what;
        // Holds for the null row too: null goes in and "" comes out, so a plain text does not hand
        // null back.
        EXPECT_TRUE(rt::toDynamic(plain).isString()) << c.what;
        EXPECT_EQ(rt::toDynamic(plain), rt::toDynamic(c.plain)) << c.what;

        // Written from C++ the same way.
        rt::SharedText fromCode;
        // For the null row this assigns an empty optional, which must leave the text absent.
        fromCode = c.nullable;
        EXPECT_TRUE(fromCode == c.nullable) << c.what;
        EXPECT_TRUE(fromCode == nullable) << c.what;
        rt::SharedString plainFromCode;
        plainFromCode = c.plain;
        EXPECT_TRUE(plainFromCode == plain) << c.what;
        EXPECT_EQ(std::string(plainFromCode), c.plain) << c.what;
    }
}

TEST(SharedText, AbsentAndEmptyStayApartAsAnOptionalKeepsThem) {
    // The inner std::string() matters: it makes an optional that holds an empty text, where a
    // default-made optional would hold nothing.
    const rt::SharedText absent, empty = std::optional<std::string>(std::string()), set = std::string("a");
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_TRUE(absent == std::nullopt);
    EXPECT_FALSE(empty == std::nullopt);
    EXPECT_FALSE(absent == empty);
    EXPECT_FALSE(absent == "");
    EXPECT_TRUE(empty == "");
    EXPECT_TRUE(set == "a");
    EXPECT_TRUE(set != "b");
    EXPECT_TRUE(set != absent);
    EXPECT_TRUE(set == rt::SharedText(std::string("a"))); // by text, not by string object
    EXPECT_EQ(std::optional<std::string>(absent), std::nullopt);
    EXPECT_EQ(std::optional<std::string>(empty), std::string());

    // A plain text is never absent: an empty one reads as "" to scripts.
    const rt::SharedString none, blank = std::string();
    EXPECT_TRUE(none == blank);
    EXPECT_TRUE(none == "");
    EXPECT_EQ(rt::toDynamic(none), rt::Dynamic(std::string()));
    EXPECT_EQ("Event: " + rt::SharedString("x") + " (" + rt::SharedString() + ")", "Event: x ()");
}

TEST(SharedText, CopiesAndScriptStringsShareOneStringThatNoWriteChanges) {
    const rt::Dynamic script("from a script");
    auto held = rt::fromDynamic<rt::SharedText>(script);
    EXPECT_EQ(held.string().get(), script.asObject()); // kept, not copied
    rt::SharedText copy = held;
    EXPECT_EQ(copy.string().get(), held.string().get());
    // The way back to a script hands over the same object as well, so a round trip makes no new
    // string.
    EXPECT_EQ(rt::toDynamic(copy).asObject(), script.asObject());

    // Writing one holder gives it a string of its own; the others keep theirs.
    copy = std::string("changed");
    EXPECT_EQ(*held, "from a script");
    EXPECT_EQ(*copy, "changed");
    EXPECT_EQ(script.asString(), "from a script");

    auto plain = rt::fromDynamic<rt::SharedString>(script);
    EXPECT_EQ(plain.string().get(), script.asObject());
    // Must swap in another string; writing into the shared one would change the text the script
    // still holds.
    plain = "other";
    EXPECT_EQ(script.asString(), "from a script");
}
