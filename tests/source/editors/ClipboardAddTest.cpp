// The editors' paste step: which letter the old rule drops, what the
// clipboard text loses, and what broken clipboard text gives.
#include "source/editors/ClipboardAdd.h"

#include "runtime/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clipboard_add_test {

std::vector<std::string> traced;
void sink(std::string_view line) { traced.emplace_back(line); }

struct Case {
    const char* prefix;
    const char* clipboard;
    const char* byRule;   // clipboardAdd
    const char* appended; // clipboardAppend
};

TEST(ClipboardAdd, TrailingLetterAndLineFeeds) {
    const Case cases[] = {
        {"", "x", "x", "x"},
        {"abV", "x", "abx", "abVx"},
        {"abv", "x", "abx", "abvx"},
        {"v", "clip", "clip", "vclip"},
        {"Dev", "il", "Deil", "Devil"},
        {"vx", "y", "vxy", "vxy"},         // only the last letter counts
        {"a", "a\nb\r\n", "aab\r", "aab\r"}, // line feeds go, carriage returns stay
        {"", "\n\n", "", ""},
        {"vv", "", "v", "vv"},
        {"\xC3\xA9v", "\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9v\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("prefix \"") + c.prefix + "\" clipboard \"" + c.clipboard + "\"");
        EXPECT_EQ(clipboardadd::clipboardAdd(c.prefix, c.clipboard), c.byRule);
        EXPECT_EQ(clipboardadd::clipboardAppend(c.prefix, c.clipboard), c.appended);
    }
}

TEST(ClipboardAdd, BrokenUtf8PastesNothingAndTraces) {
    const char* broken[] = {"ab\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "x\x80y"};
    rt::setTraceSink(&sink);
    for (const char* b : broken) {
        SCOPED_TRACE(b);
        traced.clear();
        EXPECT_EQ(clipboardadd::clipboardAdd("abv", b), "ab");
        EXPECT_EQ(clipboardadd::clipboardAppend("abv", b), "abv");
        ASSERT_FALSE(traced.empty());
        EXPECT_NE(traced.back().find("not hold valid UTF-8"), std::string::npos);
    }
    rt::setTraceSink(nullptr);
}

} // namespace clipboard_add_test
