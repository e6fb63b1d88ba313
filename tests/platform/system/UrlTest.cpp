/*
 * Tests which URLs are handed to the desktop opener and in what form. The fixture swaps the
 * process launcher for a recorder, so openURL runs without starting anything; the last test uses
 * the real launcher.
 */
#include "platform/system/Url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingSpawner {
    std::vector<std::vector<std::string>> calls;
    bool result = true;
};

class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda points into this fixture, so TearDown must unset it before the fixture is
        // destroyed.
        platform::setSpawner([this](const std::vector<std::string>& argv) {
            spawner.calls.push_back(argv);
            return spawner.result;
        });
    }
    void TearDown() override { platform::setSpawner(nullptr); }
    RecordingSpawner spawner;
};

TEST_F(UrlTest, OpensWebAddressesWithOneArgumentAndNoShell) {
    // Shell metacharacters stay inside the one argument: nothing interprets them.
    const std::string tricky = "https://example.com/a b?q=\"x\";rm -rf ~&$(id)`id`|cat";
    const std::string cases[] = {"http://example.com", "https://example.com/path?x=1#frag", "HTTPS://Example.com", tricky};
    for (const std::string& url : cases) {
        // Cleared for each address so the count of one below belongs to this call alone.
        spawner.calls.clear();
        EXPECT_TRUE(platform::openURL(url)) << url;
        ASSERT_EQ(spawner.calls.size(), 1u) << url;
        EXPECT_EQ(spawner.calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST_F(UrlTest, RefusesOtherSchemesAndControlCharacters) {
    const std::string refused[] = {
        "",
        "http://",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",
        "-x http://example.com",
        "ftp://example.com",
        " https://example.com",
        "https://example.com/\nsecond line",
        std::string("https://exa\0mple.com", 20),
    };
    for (const std::string& url : refused) {
        EXPECT_TRUE(platform::urlOpenCommand(url).empty()) << url;
        EXPECT_FALSE(platform::openURL(url)) << url;
    }
    // A refused address must not reach the spawner at all.
    EXPECT_TRUE(spawner.calls.empty());
}

TEST_F(UrlTest, ReportsASpawnFailure) {
    spawner.result = false;
    EXPECT_FALSE(platform::openURL("https://example.com"));
    // One call means the failure is passed on without a retry.
    EXPECT_EQ(spawner.calls.size(), 1u);
}

TEST(UrlSpawn, RealSpawnerRunsTheProgramWithoutAShell) {
    // "true" exists on every system; a shell-only construct would not run.
    EXPECT_TRUE(platform::spawnDetached({"true"}));
    EXPECT_FALSE(platform::spawnDetached({}));
}

} // namespace
