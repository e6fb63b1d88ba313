/*
 * Checks that a MultiCallback runs its completion function when the last outstanding part has
 * fired, and what it traces on the way. The fixture routes trace output into one shared list,
 * emptied before each test, so a test can compare the exact messages after calling the parts.
 */
#include "source/MultiCallback.h"

#include "runtime/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace multicallbacktest {

namespace {

std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}

class MultiCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines().clear();
        // Copies each line into a string, since the view need not outlive the call.
        rt::setTraceSink([](std::string_view line) { lines().emplace_back(line); });
    }
    void TearDown() override { rt::setTraceSink(nullptr); }

    // The trace lines' messages, without "file:line: ".
    static std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const std::string& line : lines()) {
            // The first ": " ends the prefix, as the colon inside "file:line" has no space after
            // it: "a.cpp:7: load: fired" gives "load: fired".
            const size_t at = line.find(": ");
            out.push_back(at == std::string::npos ? line : line.substr(at + 2));
        }
        return out;
    }
};

TEST_F(MultiCallbackTest, RunsOnceAfterTheLastPart) {
    int runs = 0;
    auto counter = rt::make<MultiCallback>([&] { ++runs; }, std::string("load"));
    rt::Callback<void()> intro = counter->add("introComplete");
    rt::Callback<void()> song = counter->add();
    EXPECT_EQ(counter->length, 2);
    EXPECT_EQ(counter->getUnfired(), (std::vector<std::string>{"0:introComplete", "1:untitled"}));

    song();
    song(); // counts once
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(counter->numRemaining, 1);
    intro();
    EXPECT_EQ(runs, 1);
    intro();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(counter->numRemaining, 0);
    // Fired parts are listed in the order they were called, not added.
    EXPECT_EQ(counter->getFired(), (std::vector<std::string>{"1:untitled", "0:introComplete"}));
    EXPECT_TRUE(counter->getUnfired().empty());
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "load: fired 1:untitled, 1 remaining", "load: already fired 1:untitled",
                              "load: fired 0:introComplete, 0 remaining", "load: all callbacks fired",
                              "load: already fired 0:introComplete"}));

    // Parts are function values: called by name they count the same way.
    rt::Callback<void()> late = counter->add("late");
    late.function()->call({});
    // Adding a part after completion raises the remaining count from 0 to 1, so firing it
    // completes the counter a second time.
    EXPECT_EQ(runs, 2);
}

TEST_F(MultiCallbackTest, QuietWithoutALogIdAndHarmlessOnceGone) {
    int runs = 0;
    auto counter = rt::make<MultiCallback>([&] { ++runs; });
    rt::Callback<void()> part = counter->add("a");
    part();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(lines().empty());

    // A part called after its counter was dropped does nothing.
    rt::Callback<void()> orphan = counter->add("b");
    counter = nullptr;
    EXPECT_NO_THROW(orphan());
    // With the counter still alive, this last outstanding part would have made it 2.
    EXPECT_EQ(runs, 1);
}

} // namespace

} // namespace multicallbacktest
