#include "runtime/EntryGuard.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace {
std::string g_caption, g_text;
void capture(const std::string& caption, const std::string& text) {
    g_caption = caption;
    g_text = text;
}
} // namespace

TEST(EntryGuard, EscapedErrorShowsBoxAndGivesMinusOne) {
    rt::setMessageBoxHandler(&capture);
    int rc = rt::runGuarded([]() -> int { throw rt::Error("Missing file: data/x.json"); });
    rt::setMessageBoxHandler(nullptr);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(g_caption, "Error");
    EXPECT_EQ(g_text, "Missing file: data/x.json");
    EXPECT_EQ(rt::runGuarded([] { return 0; }), 0);
}
