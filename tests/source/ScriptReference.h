#pragma once
// The checked-in script reference (docs/SCRIPTING.md, generated from the
// game's tables and held to them by its own test), read back: tests of the
// callback table and of the play screen's fields compare against this one
// list instead of copies of it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scriptref {

struct CallbackRow {
    std::string name;
    bool shadersOnly = false;
};

inline std::vector<std::string> lines() {
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    const std::filesystem::path root = std::filesystem::path(data ? data : "tests/data").parent_path().parent_path();
    std::ifstream in(root / "docs" / "SCRIPTING.md");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The names between the first pair of backquotes on a line.
inline std::string quoted(const std::string& line, size_t from = 0) {
    const size_t a = line.find('`', from);
    const size_t b = a == std::string::npos ? a : line.find('`', a + 1);
    return b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
}

// The callback rows in binding order.
inline std::vector<CallbackRow> callbacks() {
    std::vector<CallbackRow> rows;
    bool inside = false;
    for (const std::string& line : lines()) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Callbacks";
        if (!inside || line.rfind("| ", 0) != 0 || line.find('`') == std::string::npos) continue;
        rows.push_back({quoted(line), line.find("| shaders |") != std::string::npos});
    }
    return rows;
}

inline std::vector<std::string> callbackNames() {
    std::vector<std::string> names;
    for (const CallbackRow& row : callbacks()) names.push_back(row.name);
    return names;
}

// A registered class's own fields and properties, in declaration order.
inline std::vector<std::string> fields(const std::string& className) {
    const std::string heading = "### `" + className + "`";
    bool inside = false;
    for (const std::string& line : lines()) {
        if (line.rfind("### ", 0) == 0) inside = line.rfind(heading, 0) == 0 && (line.size() == heading.size() ||
                                                                                 line[heading.size()] == ' ');
        if (!inside || line.rfind("- Fields: ", 0) != 0) continue;
        std::vector<std::string> out;
        for (size_t at = line.find('`'); at != std::string::npos;) {
            out.push_back(quoted(line, at));
            const size_t close = line.find('`', at + 1);
            at = close == std::string::npos ? close : line.find('`', close + 1);
        }
        return out;
    }
    return {};
}

} // namespace scriptref
