/*
 * Checks that a trace line drops the directory and puts file name, line number and message
 * together.
 */
#include "runtime/Trace.h"

#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Trace, PrintsFileLineAndMessage) {
    rt::testing::TraceCapture traces;
    rt::trace("/some/dir/PlayState.cpp", 42, "hello");
    EXPECT_EQ(traces.lines(), (std::vector<std::string>{"PlayState.cpp:42: hello"}));
}
