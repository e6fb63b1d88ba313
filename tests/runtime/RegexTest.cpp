/*
 * Pins matching, splitting and replacing with rt::Regex. A Regex object carries the result of its
 * latest match: match and matchSub set it, and the group, side and position readers take from it,
 * so a reader called before a successful match, or after a failed one, throws. Positions and
 * lengths count bytes, even with the "u" option.
 */
#include "runtime/Regex.h"

#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using V = std::vector<std::string>;

namespace {

TEST(Regex, MatchGroupsAndSides) {
    rt::Regex re("^(0x|#)(([A-F0-9]{2}){3,4})$", "i");
    ASSERT_TRUE(re.match("#ff0000"));
    EXPECT_EQ(re.matched(0), "#ff0000");
    EXPECT_EQ(re.matched(1), "#");
    EXPECT_EQ(re.matched(2), "ff0000");
    // The pattern has three pairs of parentheses; the count includes group 0, the whole match.
    EXPECT_EQ(re.groupCount(), 4);
    ASSERT_TRUE(re.match("0XFF0000"));
    EXPECT_EQ(re.matched(2), "FF0000");
    // Two hex pairs fall short of the {3,4} minimum.
    EXPECT_FALSE(re.match("#ff00"));
    EXPECT_FALSE(rt::Regex("^(0x|#)(([A-F0-9]{2}){3,4})$").match("#ff0000")); // case matters without "i"

    rt::Regex word("(\\w+)@(\\w+)");
    ASSERT_TRUE(word.match("mail: bob@site now"));
    EXPECT_EQ(word.matchedLeft(), "mail: ");
    EXPECT_EQ(word.matchedRight(), " now");
    // Offset, then length: "mail: " takes 6 bytes and "bob@site" takes 8.
    EXPECT_EQ(word.matchedPos(), (rt::Regex::Pos{6, 8}));
    EXPECT_EQ(word.matched(2), "site");
}

// A group that exists but took no part in the match reads as empty text, while a number outside
// the pattern's groups throws. Use groupMatched to tell an unset group from one that matched
// nothing.
TEST(Regex, GroupErrorsAndUnsetGroups) {
    rt::Regex re("(a)|(b)");
    EXPECT_THROW(re.matched(0), rt::Error); // nothing matched yet
    ASSERT_TRUE(re.match("b"));
    EXPECT_FALSE(re.groupMatched(1));
    EXPECT_EQ(re.matched(1), "");
    EXPECT_TRUE(re.groupMatched(2));
    EXPECT_THROW(re.matched(3), rt::Error);
    EXPECT_THROW(re.matched(-1), rt::Error);
    ASSERT_TRUE(re.match("a"));
    EXPECT_FALSE(re.groupMatched(2)); // not left over from the previous match
    EXPECT_FALSE(re.match("c"));
    EXPECT_THROW(re.matchedLeft(), rt::Error);
    EXPECT_THROW(re.matchedPos(), rt::Error);
}

TEST(Regex, InvalidPatternsAndOptions) {
    try {
        rt::Regex bad("ab(c");
        FAIL() << "compiled";
    } catch (const rt::Error& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("missing closing parenthesis"), std::string::npos) << msg;
        // The error is placed at the end of the four-character pattern, where the parenthesis was
        // still open.
        EXPECT_NE(msg.find("offset 4"), std::string::npos) << msg;
    }
    EXPECT_THROW(rt::Regex("[z-a]"), rt::Error);
    EXPECT_THROW(rt::Regex("a", "q"), rt::Error);
}

TEST(Regex, MatchSubKeepsPositionsInTheWholeText) {
    rt::Regex re("b+");
    EXPECT_TRUE(re.matchSub("abba abbb", 3));
    // The search starts at 3, yet the position counts from the start of the text: the run "bbb"
    // begins at 6.
    EXPECT_EQ(re.matchedPos(), (rt::Regex::Pos{6, 3}));
    EXPECT_EQ(re.matchedLeft(), "abba a");
    EXPECT_FALSE(re.matchSub("abba abbb", 4, 2)); // "ab" window... ends before any b run at 6
    // The third argument is a length, not an end. Starting at 4, a length of 2 covers offsets 4
    // and 5, and 3 adds the first "b" at 6; the match cannot run past that window.
    EXPECT_TRUE(re.matchSub("abba abbb", 4, 3));
    EXPECT_EQ(re.matched(0), "b");
    // Look-behind sees text before the start.
    rt::Regex behind("(?<=a)b");
    EXPECT_TRUE(behind.matchSub("ab", 1));
    // A start beyond the end of the text is a plain failure, not an error.
    EXPECT_FALSE(behind.matchSub("ab", 5));
}

TEST(Regex, Options) {
    EXPECT_TRUE(rt::Regex("^b$", "m").match("a\nb\nc"));
    EXPECT_FALSE(rt::Regex("^b$").match("a\nb\nc"));
    EXPECT_TRUE(rt::Regex("a.c", "s").match("a\nc"));
    EXPECT_FALSE(rt::Regex("a.c").match("a\nc"));
    // Without "u" a dot is one byte; with it, one code point.
    rt::Regex bytes("^.$"), chars("^.$", "u");
    EXPECT_FALSE(bytes.match("\xC3\xA9"));
    EXPECT_TRUE(chars.match("\xC3\xA9"));
    EXPECT_TRUE(rt::Regex("\xC3\xA9", "iu").match("\xC3\x89")); // é against É
    // Broken UTF-8 in the subject is not an error.
    rt::Regex u("b", "u");
    EXPECT_TRUE(u.match("\xFF" "ab"));
    // The invalid byte still takes up one position, so "b" stays at offset 2.
    EXPECT_EQ(u.matchedPos().pos, 2);
}

// Separators at the edges or side by side leave empty pieces. A pattern that matches nothing cuts
// between characters without adding empty pieces at the ends, and with "u" it never cuts inside a
// code point.
TEST(Regex, Split) {
    EXPECT_EQ(rt::Regex(",\\s*", "g").split("a, b,c,, d"), (V{"a", "b", "c", "", "d"}));
    EXPECT_EQ(rt::Regex(",").split("a,b,c"), (V{"a", "b,c"})); // without "g" only the first
    EXPECT_EQ(rt::Regex("x", "g").split("abc"), (V{"abc"}));
    EXPECT_EQ(rt::Regex(",", "g").split(",a,"), (V{"", "a", ""}));
    EXPECT_EQ(rt::Regex("", "g").split("abc"), (V{"a", "b", "c"}));
    EXPECT_EQ(rt::Regex("x*", "g").split("axb"), (V{"a", "b"}));
    EXPECT_EQ(rt::Regex("", "gu").split("\xC3\xA9z"), (V{"\xC3\xA9", "z"}));
    EXPECT_EQ(rt::Regex("(-)", "g").split("a-b"), (V{"a", "b"})); // groups are not pieces
    EXPECT_EQ(rt::Regex(",", "g").split(""), (V{""}));
}

TEST(Regex, Replace) {
    struct Case {
        const char* pattern;
        const char* options;
        const char* subject;
        const char* by;
        const char* out;
    };
    // "$$" writes one dollar, and a reference to a group the pattern lacks is copied as it stands.
    // Empty matches count too: "a*" on "baaac" matches empty at 0, "aaa" at 1, empty at 4 and
    // empty at 5, giving "-b--c-".
    const Case cases[] = {
        {"o", "", "foo boo", "0", "f0o boo"},
        {"o", "g", "foo boo", "0", "f00 b00"},
        {"(\\w+) (\\w+)", "", "hello world", "$2 $1", "world hello"},
        {"a", "g", "banana", "$$", "b$n$n$"},
        {"a", "g", "aa", "$", "$$"},
        {"(a)", "g", "aa", "[$1$2$0$x]", "[a$2$0$x][a$2$0$x]"}, // no group 2, "$0" is not special
        {"(a)|(b)", "g", "ab", "<$2>", "<><b>"},            // unset group: empty
        {"x*", "g", "abc", "-", "-a-b-c-"},
        {"a*", "g", "baaac", "-", "-b--c-"},
        {"^", "gm", "a\nb", "> ", "> a\n> b"},
        {"z", "g", "abc", "-", "abc"},
        {"", "gu", "\xC3\xA9", "|", "|\xC3\xA9|"},
    };
    for (const auto& c : cases) {
        rt::Regex re(c.pattern, c.options);
        EXPECT_EQ(re.replace(c.subject, c.by), c.out) << c.pattern << " /" << c.options << " on " << c.subject;
    }
}

TEST(Regex, MapReadsEachMatch) {
    rt::Regex re("(\\d+)", "g");
    std::string out = re.map("a1b22c333", [](rt::Regex& r) {
        return "<" + std::to_string(r.matched(1).size()) + "@" + std::to_string(r.matchedPos().pos) + ">";
    });
    EXPECT_EQ(out, "a<1@1>b<2@3>c<3@6>");
    rt::Regex first("\\d");
    // Without "g" only the first match reaches the callback, and the rest of the text is copied
    // unchanged.
    EXPECT_EQ(first.map("1 2", [](rt::Regex& r) { return "#" + r.matched(0); }), "#1 2");
    // The callback may use the same regex on other text without breaking the walk.
    EXPECT_EQ(re.map("1 2", [](rt::Regex& r) {
        // The text has to be read before the inner match, which replaces the result held in r.
        std::string m = r.matched(0);
        r.match("999");
        return m + m;
    }),
              "11 22");
}

// The second subject differs only in having "X" for the dot, so it would match if the dot were
// left unescaped.
TEST(Regex, Escape) {
    std::string special = "a.b*c(d)[e]{f}^$|?+\\/-";
    rt::Regex re("^" + rt::Regex::escape(special) + "$");
    EXPECT_TRUE(re.match(special));
    EXPECT_FALSE(re.match("aXb*c(d)[e]{f}^$|?+\\/-"));
}

TEST(Regex, UsableAsCountedObject) {
    auto re = rt::make<rt::Regex>("^https?://");
    EXPECT_TRUE(re->match("https://x"));
    EXPECT_FALSE(re->match("ftp://x"));
}

} // namespace
