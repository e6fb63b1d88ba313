// Every test runs in a game root of its own (GameRoot): a copy of the bin/
// folder it started in, with the temporary folder inside it, made before the
// test's fixture and removed after it. What one test writes under mods/, its
// temporary files, or files it leaves behind are never seen by a test running
// at the same time, nor by the next one.
#include "support/GameRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PrivateGameRoot : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        root_ = std::make_unique<testsupport::GameRoot>(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { root_.reset(); }

private:
    std::unique_ptr<testsupport::GameRoot> root_;
};

// Listeners are owned by the test runner; adding one before main runs puts
// it around every test of the program.
const bool added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateGameRoot);
    return true;
}();

} // namespace
