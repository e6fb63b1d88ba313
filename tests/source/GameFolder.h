#pragma once
// A game folder in a temporary directory, made the working folder while the
// object lives: disk paths from mods and scripts are relative to it. The
// folder around it (root()) stands for the rest of the machine, and both go
// when the object does, also when a test stops half-way. Its name comes from
// the test's full name and the process, so no two tests share one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace contenttest {

class GameFolder {
public:
    explicit GameFolder(const std::string& name = "game")
        : oldCwd_(std::filesystem::current_path()),
          root_(std::filesystem::temp_directory_path() / (name + "_" + testName() + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "game");
        std::filesystem::current_path(root_ / "game");
    }
    ~GameFolder() {
        std::error_code ec;
        std::filesystem::current_path(oldCwd_, ec);
        std::filesystem::remove_all(root_, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    static std::string testName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!test) return "outside_tests";
        std::string safe;
        for (char c : std::string(test->test_suite_name()) + "." + test->name())
            safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return safe.substr(0, 24);
    }

    std::filesystem::path oldCwd_, root_;
};

} // namespace contenttest
