// The week editor's songs rebuild and colour paste on plain week objects.
#include "source/editors/WeekEditorState.h"

#include "runtime/Json.h"

#include <gtest/gtest.h>

namespace week_editor_state_test {

std::string rebuilt(const char* week, const char* songsText) {
    rt::Dynamic w = rt::Json::parse(week);
    WeekEditorState::rebuildSongs(w, songsText);
    return rt::Json::stringify(w.field("songs"));
}

TEST(WeekEditorSongs, TheSongsTextDecidesNamesAndKeepsIconsAndColours) {
    const char* defaultWeek = R"({"songs": [["Bopeebo", "dad", [146, 113, 253]], ["Fresh", "dad", [146, 113, 253]],
        ["Dad Battle", "dad", [146, 113, 253]]]})";
    const struct {
        const char* week;
        const char* text;
        const char* songs;
    } cases[] = {
        {defaultWeek, "Tutorial , Bopeebo ,Fresh",
         R"([["Tutorial","dad",[146,113,253]],["Bopeebo","dad",[146,113,253]],["Fresh","dad",[146,113,253]]])"},
        {defaultWeek, "", R"([["","dad",[146,113,253]]])"},
        {R"({"songs": [["A", "pico", [1, 2, 3]]]})", "B, C, D",
         R"([["B","pico",[1,2,3]],["C","dad",[146,113,253]],["D","dad",[146,113,253]]])"},
        // An icon that reads as a number is still an icon; only a null one is replaced.
        {R"({"songs": [["A", 7, [1, 2, 3]], ["B", null, [4, 5, 6]]]})", "X,Y",
         R"([["X",7,[1,2,3]],["Y","dad",[146,113,253]]])"},
        // Wrong kinds read as missing and are made anew.
        {R"({"songs": "none"})", "A", R"([["A","dad",[146,113,253]]])"},
        {R"({"songs": [5, ["B"]]})", "A,B", R"([["A","dad",[146,113,253]],["B","dad",[146,113,253]]])"},
        {R"({})", "A", R"([["A","dad",[146,113,253]]])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.week) + " <- " + c.text);
        EXPECT_EQ(rebuilt(c.week, c.text), c.songs);
    }
}

TEST(WeekEditorColour, PastedTextGivesThreeComponentsOrNothing) {
    using C = std::array<int32_t, 3>;
    const struct {
        const char* text;
        std::optional<C> colour;
    } cases[] = {
        {"146,113,253", C{146, 113, 253}},
        {"300,-20,word,40", C{255, 20, 40}},
        {" 0x10, 7abc ,  9 ", C{16, 7, 9}},
        {"1,2", std::nullopt},
        {"", std::nullopt},
        {"-2147483648,1,2", C{255, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeekEditorState::pasteColor(c.text), c.colour);
    }
    // Forty digits: whatever they read as, each component stays within 0 to 255.
    const auto huge =
        WeekEditorState::pasteColor("1234567890123456789012345678901234567890,-1234567890123456789012345678901234567890,3");
    ASSERT_TRUE(huge);
    for (int32_t v : *huge) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
}

} // namespace week_editor_state_test
