// The hook list the script reference is made from, against the game's code:
// every hook the code calls by name is listed, and every listed hook is
// called somewhere, so the reference names neither too few nor too many.
#include "source/TambloLua/Hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path sourceRoot() {
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    return fs::path(data ? data : "tests/data").parent_path().parent_path() / "source";
}

TEST(ScriptHookList, NamesExactlyTheHooksTheGameCalls) {
    // The ways the game calls a script function by a name written in place.
    const std::regex call(R"re(\b(?:callOnLuas|hook|tellScripts|call)\("([A-Za-z]+)")re");
    std::set<std::string> called;
    ASSERT_TRUE(fs::is_directory(sourceRoot())) << sourceRoot();
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot())) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) called.insert((*it)[1]);
    }
    std::set<std::string> listed;
    for (const tamblolua::Hook& h : tamblolua::hooks()) {
        EXPECT_TRUE(listed.insert(h.name).second) << h.name << " is listed twice";
        EXPECT_TRUE(called.count(h.name)) << h.name << " is listed but the game never calls it";
    }
    for (const std::string& name : called) EXPECT_TRUE(listed.count(name)) << name << " is called but not listed";
}

} // namespace
