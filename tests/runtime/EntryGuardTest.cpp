/*
 * Checks two promises of the runtime: an rt::Error that escapes a guarded run ends in a message
 * box and the result -1, and a message box is enclosed by hold and resume callbacks. The box
 * handler and the registered holds outlast the call that sets them, so both tests put the null
 * handler back before they end. The handlers are plain functions without captures, hence the
 * globals they record into for the tests to compare.
 */
#include "runtime/EntryGuard.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

namespace {
std::vector<std::string> g_steps;
// Only the text "outer" opens a second box; the nested call arrives with "inner", which ends the
// recursion.
void noteBox(const std::string&, const std::string& text) {
    g_steps.push_back("box " + text);
    // A box opened from inside the box holds nothing more.
    if (text == "outer") rt::showMessageBox("Error", "inner");
}
void throwingBox(const std::string&, const std::string&) {
    g_steps.push_back("box");
    throw std::runtime_error("closed by force");
}
} // namespace

TEST(EntryGuard, AMessageBoxRunsEveryHoldBeforeItAndEveryResumeAfterItInReverse) {
    g_steps.clear();
    auto pair = [](const std::string& name) {
        // The name is captured by copy because the callbacks run after this lambda has returned
        // and its parameter is gone.
        return rt::addModalHold([name] { g_steps.push_back("hold " + name); },
                                [name] { g_steps.push_back("resume " + name); });
    };
    const int clock = pair("clock");
    const int sounds = pair("sounds");
    rt::setMessageBoxHandler(&noteBox);
    rt::showMessageBox("Error", "outer");
    EXPECT_EQ(g_steps, (std::vector<std::string>{"hold clock", "hold sounds", "box outer", "box inner",
                                                 "resume sounds", "resume clock"}));

    // A handler that throws still lets everything go on.
    g_steps.clear();
    rt::setMessageBoxHandler(&throwingBox);
    EXPECT_THROW(rt::showMessageBox("Error", "x"), std::runtime_error);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"hold clock", "hold sounds", "box", "resume sounds", "resume clock"}));

    // A pair taken away is neither held nor resumed.
    g_steps.clear();
    // Removing the later pair while the first stays shows that the id picks out just that pair.
    rt::removeModalHold(sounds);
    rt::setMessageBoxHandler(&noteBox);
    rt::showMessageBox("Error", "once");
    EXPECT_EQ(g_steps, (std::vector<std::string>{"hold clock", "box once", "resume clock"}));
    // A hold left registered would go on writing to g_steps at the next box shown in this process.
    rt::removeModalHold(clock);
    rt::setMessageBoxHandler(nullptr);
}
