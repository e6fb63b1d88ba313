/*
 * Checks atomic writing, reading and listing of files, and the choice of the per-user storage
 * folder, against the real file system. Both suites are aliases of one fixture, which gives each
 * test an empty folder of its own and deletes it afterwards. The storage test also changes
 * environment variables, which the whole process shares, and puts them back as its last step.
 */
#include "platform/assets/Files.h"
#include "platform/assets/Storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace filestest {

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart, the test name keeps
        // tests within one process apart.
        root = fs::temp_directory_path() / ("tamblo_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

using FilesTest = TempDir;

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    std::string path = (root / "slot.sol").string();
    ASSERT_TRUE(platform::files::writeAtomic(path, "first version, rather long"));
    // Shorter than the first text, so a leftover tail would show. The explicit 6 counts the zero
    // byte; without it the string would end at "sec".
    ASSERT_TRUE(platform::files::writeAtomic(path, std::string("sec\0nd", 6)));
    EXPECT_EQ(platform::files::readText(path), std::string("sec\0nd", 6));
    EXPECT_EQ(platform::files::readDirectory(root.string()), std::vector<std::string>{"slot.sol"});
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
    EXPECT_FALSE(platform::files::writeAtomic((root / "missing" / "x.txt").string(), "x"));
    EXPECT_FALSE(platform::files::writeAtomic(root.string(), "x"));  // a folder
    EXPECT_FALSE(platform::files::readText((root / "none").string()).has_value());
    // POSIX can let a folder be opened for reading and fail only at the read, so both steps matter
    // here.
    EXPECT_FALSE(platform::files::readBytes(root.string()).has_value());
    EXPECT_TRUE(platform::files::readDirectory((root / "none").string()).empty());
    EXPECT_TRUE(platform::files::createDirectories((root / "a" / "b" / "c").string()));
    EXPECT_TRUE(platform::files::isDirectory((root / "a" / "b").string()));
    EXPECT_TRUE(platform::files::readDirectory((root / "missing").string()).empty());
}

using StorageTest = TempDir;

TEST_F(StorageTest, StorageFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned; afterwards the
    // pointer is only tested for null.
    std::string saved = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    EXPECT_EQ(platform::userDataFolder(), root.string() + "/");
    EXPECT_EQ(platform::applicationStorageFolder("Dorn", "Orbelune"), root.string() + "/Dorn/Orbelune/");
    // Names never climb out of or reach around the data folder.
    EXPECT_EQ(platform::applicationStorageFolder("..", "a/b"), root.string() + "/_/a_b/");

    // A relative value is ignored, as is an empty one: home's .local/share.
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(platform::userDataFolder(), "/home/player/.local/share/");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(platform::userDataFolder(), "/home/player/.local/share/");

    // The null test tells a variable that was unset from one set to empty. EXPECT failures don't
    // leave the test early, so they still reach this restore.
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

} // namespace

} // namespace filestest
