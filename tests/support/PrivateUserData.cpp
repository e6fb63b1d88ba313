// Every test program keeps its saves in a per-user folder of its own, made
// empty when it starts and removed when it ends. Settings, scores and
// achievements written by one test then never reach the player's own folder,
// another test, or another checkout's test run on the same machine. Tests
// that need a folder of their own still set one (UserDataFolder) and put
// this one back afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateUserData {
public:
    PrivateUserData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamblo_test_user_XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            root_ = pattern;
            ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
        }
    }
    ~PrivateUserData() {
        if (root_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};

const PrivateUserData privateUserData;

} // namespace
