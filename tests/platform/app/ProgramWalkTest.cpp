// The game's screens as a player walks through them, each walk a row of one
// table: keys by frame on the test clock and the pictures taken on the way
// (ProgramRun.h). They prove what the screens show, which the sanitizers add
// nothing to, so they are a test program of their own that the sanitizer
// run leaves out.
#include "tests/platform/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace program;

// From the start to the main menu as a player gets there: ENTER skips the
// title's intro once its first line shows, ENTER leaves the title; the menu
// has faded in by frame 340.
constexpr const char* kToMainMenu = "100 press Return\n200 press Return\n";
constexpr int kOnMainMenu = 340;

std::vector<Walk> walks() {
    return {
        // The title twice: the first intro line, lit across the middle of
        // the black, and once ENTER has skipped the rest, the revealed title
        // with its logo and dancer.
        Walk{"title",
             {},
             "101 press Return\n",
             {{100, "intro", "TitleState",
               [](const Picture& p) {
                   EXPECT_GT(lit(p, 240, 150, 800, 200), 500) << "a line of glyphs across the middle";
                   EXPECT_EQ(lit(p, 1200, 600, 80, 120), 0) << "the corner stays black";
               }},
              {320, "title", "TitleState",
               [](const Picture& p) {
                   EXPECT_GT(lit(p, 60, 60, 600, 220), 20000) << "the logo at the top left";
                   EXPECT_GT(lit(p, 800, 150, 320, 400), 20000) << "the dancer on the right";
               }}}},
        // The main menu with DOWN pressed once, from "freeplay" to
        // "credits": the backdrop fills the screen, corners included; only
        // the middle entry wears the highlighted frames' purple outline.
        Walk{"main-menu-credits",
             {},
             std::string(kToMainMenu) + "360 press Down\n",
             {{420, "menu", "MainMenuState", [](const Picture& p) {
                   auto purple = [&](int top) {
                       return count(p, 340, top, 600, 120,
                                    [](int r, int g, int b) { return r > 70 && r < 170 && g < 90 && b > 100; });
                   };
                   EXPECT_GT(lit(p, 0, 0, 80, 80), 6000);
                   EXPECT_GT(lit(p, 1200, 640, 80, 80), 6000);
                   EXPECT_GT(purple(300), 2000) << "credits highlighted";
                   EXPECT_LT(purple(100), 500);
                   EXPECT_LT(purple(500), 500);
               }}}},
    };
}

class GameWalk : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        if (!fs::exists("./tamblo")) GTEST_SKIP() << "the game binary is not built";
        root_ = fs::temp_directory_path() / ("tamblo_walk_" + std::to_string(getpid()) + "_" + GetParam().name);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code error;
        if (!root_.empty()) fs::remove_all(root_, error);
    }
    fs::path root_;
};

TEST_P(GameWalk, ShowsItsPictures) { runWalk(GetParam(), root_); }

INSTANTIATE_TEST_SUITE_P(Screens, GameWalk, ::testing::ValuesIn(walks()), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

} // namespace
