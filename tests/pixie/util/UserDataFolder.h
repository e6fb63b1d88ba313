#pragma once
// A fresh per-user data folder for one test: XDG_DATA_HOME points at an empty
// temporary folder while the object lives, then the folder goes and the old
// value comes back. Save files land in it, not in the user's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

class UserDataFolder {
public:
    explicit UserDataFolder(const std::string& prefix)
        : root(std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldXdg_ = old;
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~UserDataFolder() {
        if (oldXdg_) ::setenv("XDG_DATA_HOME", oldXdg_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

    const std::filesystem::path root;

private:
    std::optional<std::string> oldXdg_;
};
