/*
 * Checks that, with no display, an exception escaping a guarded entry point ends up as text on
 * standard error and a result of -1.
 */
#include "platform/system/MessageBox.h"

#include "runtime/EntryGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

TEST(MessageBox, HeadlessEntryGuardWritesTheErrorToStandardErrorAndReturnsMinusOne) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_FALSE(platform::messageBoxHasDisplay());
    platform::installMessageBox();
    testing::internal::CaptureStderr();
    int result = rt::runGuarded([]() -> int { throw std::runtime_error("start-up went wrong"); });
    std::string err = testing::internal::GetCapturedStderr();
    // Removed before the expectations, so the handler does not outlast this test.
    rt::setMessageBoxHandler(nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_NE(err.find("Error: start-up went wrong"), std::string::npos) << err;
}

} // namespace
