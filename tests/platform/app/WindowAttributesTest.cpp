/*
 * Checks how window settings start out and how command-line arguments change them. A default-built
 * struct goes through applyCommandLine, which edits it in place and returns what the window does
 * not use; bad values throw rt::Error instead.
 */
#include "platform/app/WindowAttributes.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace {

using platform::applyCommandLine;
using platform::WindowAttributes;

TEST(WindowAttributes, DefaultsAreTheGameWindow) {
    WindowAttributes a;
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    EXPECT_TRUE(a.resizable);
    EXPECT_FALSE(a.vsync);
    EXPECT_FALSE(a.fullscreen);
    EXPECT_FALSE(a.borderless);
    EXPECT_EQ(a.background, 0u);
    EXPECT_FALSE(a.frameRate.has_value());
}

TEST(WindowAttributes, CommandLineOverridesAttributes) {
    WindowAttributes a;
    // Names match in any letter case (HEIGHT), and a value starts after the first equals sign, so
    // the title keeps its own. The unknown --window-nosuchthing raises no error and is not handed
    // back in unhandled either.
    auto r = applyCommandLine(a, {"--window-width=800", "--window-HEIGHT=600", "--window-fullscreen=true",
                                  "--window-resizable=0", "--window-borderless=1", "--window-vsync=true",
                                  "--window-title=My = game", "--window-x=-5", "--window-framerate=144",
                                  "--window-background=0x102030", "--window-nosuchthing=1", "-v", "song.json"});
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 600);
    EXPECT_TRUE(a.fullscreen);
    EXPECT_FALSE(a.resizable);
    EXPECT_TRUE(a.borderless);
    EXPECT_TRUE(a.vsync);
    EXPECT_EQ(a.title, "My = game");
    EXPECT_EQ(a.x, -5);
    EXPECT_EQ(a.frameRate, 144);
    EXPECT_EQ(a.background, 0x102030u);
    EXPECT_TRUE(r.verbose);
    EXPECT_EQ(r.unhandled, std::vector<std::string>{"song.json"});
}

TEST(WindowAttributes, MalformedValuesAreErrors) {
    // Partial numbers such as 12px fail as a whole, a switch needs a value, and 0x1000000 is one
    // past the largest 24-bit colour, 0xFFFFFF.
    const char* bad[] = {"--window-width=abc", "--window-width=0", "--window-width=12px", "--window-width=",
                         "--window-height=99999", "--window-fullscreen=yes", "--window-vsync", "--window-framerate=0",
                         "--window-background=0x1000000", "--window-type=directx"};
    for (const char* arg : bad) {
        WindowAttributes a;
        EXPECT_THROW(applyCommandLine(a, {arg}), rt::Error) << arg;
    }
    WindowAttributes a;
    // The loop already demands the throw for this argument, so only the wording is at stake here.
    try {
        applyCommandLine(a, {"--window-width=abc"});
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid window argument \"--window-width=abc\"");
    }
}

} // namespace
