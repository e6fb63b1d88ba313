#pragma once
// A game folder in a temporary directory for the chart and stage readers:
// files are written relative to it, asset paths and the chosen stage
// folder start clean, and traces are kept for the test to read.
#include "GameFolder.h"
#include "GeneratedContent.h"

#include "runtime/Trace.h"
#include "source/StageData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace contenttest {

inline std::vector<std::string>& chartTraces() {
    static std::vector<std::string> lines;
    return lines;
}

class ChartFolderTest : public ::testing::Test {
public:
    void SetUp() override {
        folder_.emplace(std::string("tamblo_chart_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ContentWorld::resetPaths();
        StageData::forceNextDirectory.reset();
        chartTraces().clear();
        rt::setTraceSink([](std::string_view line) { chartTraces().emplace_back(line); });
    }
    void TearDown() override {
        rt::setTraceSink(nullptr);
        ContentWorld::resetPaths();
        StageData::forceNextDirectory.reset();
        folder_.reset();
    }

public:
    static void writeText(const std::filesystem::path& path, const std::string& text) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // True when a trace line holds `part`.
    static bool traced(const std::string& part) {
        for (const std::string& line : chartTraces())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
protected:
    const std::filesystem::path& outside() const { return folder_->root(); }

private:
    std::optional<GameFolder> folder_;
};

} // namespace contenttest
