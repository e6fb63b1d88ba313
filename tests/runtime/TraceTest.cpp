#include "runtime/Trace.h"

#include <gtest/gtest.h>
#include <string>

namespace {
std::string g_last;
void capture(std::string_view line) { g_last = line; }
} // namespace

TEST(Trace, PrintsFileLineAndMessage) {
    rt::setTraceSink(&capture);
    rt::trace("/some/dir/PlayState.cpp", 42, "hello");
    rt::setTraceSink(nullptr);
    EXPECT_EQ(g_last, "PlayState.cpp:42: hello");
}
