#pragma once
// A game root of one test's own: <temp>/tamblo_<test>_<pid>/ holding game/,
// a copy of the folder the test program started in (the build's bin/), made
// the working folder, and tmp/, the temporary folder while it lives. Test
// programs run side by side from one bin/, so a file a test writes under
// mods/ or assets/, or a temporary file of a fixed name, would otherwise be
// seen by every other test running at the same time.
//
// The copy is cheap: the game's content folders are rebuilt as real folders
// of links to the files, everything else (the programs, test-artefacts/,
// other folders) is one link. A new file, a removed one or one replaced by renaming stays in
// the copy; only writing into an existing content file in place would reach
// the shared one, and no test may do that.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace testsupport {

class GameRoot {
public:
    // `name` is made safe for a file name (a test's full name has '/' and '.').
    explicit GameRoot(const std::string& name)
        : from_(std::filesystem::current_path()), root_(uniqueRoot(name)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "tmp");
        // Pictures kept for people to look at stay in the shared folder
        // (each test names its own), so they outlive the test.
        fs::create_directories(from_ / "test-artefacts", ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(from_, ec)) {
            const fs::path name = entry.path().filename();
            if (entry.is_directory() && !entry.is_symlink() && rebuilt(name.string()))
                mirror(entry.path(), root_ / "game" / name);
            else
                fs::create_symlink(entry.path(), root_ / "game" / name, ec);
        }
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        fs::current_path(root_ / "game");
    }
    ~GameRoot() {
        std::error_code ec;
        std::filesystem::current_path(from_, ec);
        if (oldTmp_) ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else ::unsetenv("TMPDIR");
        std::filesystem::remove_all(root_, ec);
    }
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path game() const { return root_ / "game"; }

private:
    // The folders tests write into; each is rebuilt folder by folder.
    static bool rebuilt(const std::string& name) {
        return name == "mods" || name == "assets" || name == "manifest";
    }

    static std::filesystem::path uniqueRoot(const std::string& name) {
        std::string safe;
        for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
        // The pid alone keeps it unique; the name's start is for people. It
        // stays short: paths under it name local sockets, whose length is
        // limited to about a hundred bytes.
        if (safe.size() > 24) safe.resize(24);
        const char* tmp = std::getenv("TMPDIR");
        const std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
        return base / ("tamblo_" + safe + "_" + std::to_string(::getpid()));
    }

    static void mirror(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(to, ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            const fs::path target = to / entry.path().filename();
            if (entry.is_directory() && !entry.is_symlink()) mirror(entry.path(), target);
            else fs::create_symlink(entry.path(), target, ec);
        }
    }

    std::filesystem::path from_, root_;
    std::optional<std::string> oldTmp_;
};

} // namespace testsupport
