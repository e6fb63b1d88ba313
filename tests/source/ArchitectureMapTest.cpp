// docs/ARCHITECTURE.md against the tree: every path it names exists, and in
// its two walks through the code (a frame, a key press) every hop's
// function is defined in the file the hop names. A file moved or a
// function renamed without the map fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path root() {
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    return fs::path(data ? data : "tests/data").parent_path().parent_path();
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A class or a file stem names its header or its source.
bool exists(const std::string& path) {
    const fs::path p = root() / path;
    return fs::exists(p) || fs::exists(p.string() + ".h") || fs::exists(p.string() + ".cpp");
}

TEST(ArchitectureMap, EveryPathItNamesExists) {
    const std::string map = read(root() / "docs" / "ARCHITECTURE.md");
    ASSERT_FALSE(map.empty()) << "docs/ARCHITECTURE.md not found under " << root();
    const std::regex path(R"((?:runtime|platform|pixie|source|tools|tests|bench|scripts|docs)/[A-Za-z0-9_./<>*-]*)");
    int checked = 0;
    for (std::sregex_iterator it(map.begin(), map.end(), path), end; it != end; ++it) {
        std::string p = it->str();
        // Patterns ("pixie/<package>/PxName.h", "source/TambloLua*") name no one file.
        if (p.find_first_of("<>*") != std::string::npos) continue;
        while (!p.empty() && (p.back() == '.' || p.back() == '/')) p.pop_back();
        ++checked;
        EXPECT_TRUE(exists(p)) << p << " is named in docs/ARCHITECTURE.md but is not in the tree";
    }
    EXPECT_GT(checked, 0);
}

TEST(ArchitectureMap, EachHopOfTheTwoWalksIsAFunctionOfItsFile) {
    const std::string map = read(root() / "docs" / "ARCHITECTURE.md");
    // "| 3 | platform/display/Stage.cpp | `Stage::enterFrame` | ..."
    const std::regex hop(R"(\n\| *[0-9]+ *\| *([^ |]+) *\| *`([A-Za-z_:]+)` *\|)");
    int hops = 0;
    for (std::sregex_iterator it(map.begin(), map.end(), hop), end; it != end; ++it) {
        const std::string file = (*it)[1], function = (*it)[2];
        SCOPED_TRACE(file + " " + function);
        ++hops;
        ASSERT_TRUE(fs::exists(root() / file));
        EXPECT_NE(read(root() / file).find(function + "("), std::string::npos)
            << function << " is not defined in " << file;
    }
    // A frame and a key press, each more than a handful of hops.
    EXPECT_GE(hops, 20);
}

} // namespace
