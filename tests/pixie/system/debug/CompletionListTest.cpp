// The console's completion pop-up: ranking, filtering, scrolling with the
// arrow keys from the stage, the rows' pictures and the scroll handle.
#include "pixie/game/GameHarness.h"
#include "pixie/system/debug/completion/CompletionList.h"
#include "pixie/system/debug/completion/CompletionListEntry.h"
#include "pixie/system/debug/completion/CompletionListScrollBar.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("item" + std::to_string(i));
    return out;
}

class CompletionListTest : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        start<PxState>();
        frame(17);
    }
    // Keys are sent to the stage, not to the list, so the list has to be listening there. The
    // codes used below are 38 up, 40 down, 13 Enter and 27 Escape.
    void press(int keyCode) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, keyCode);
        stage->dispatchEvent(e);
    }
    // Reads the rows on view, not the items: the result has one entry per row, with an empty
    // string for a row that has no item.
    static std::vector<std::string> labels(const CompletionList& list) {
        std::vector<std::string> out;
        for (const auto& e : list.entries) out.push_back(e->label->text());
        return out;
    }
    // Gives row positions within the view, not item indexes. Returning all of them lets a test
    // catch a highlight left behind on an old row.
    static std::vector<int> highlighted(const CompletionList& list) {
        std::vector<int> rows;
        for (size_t i = 0; i < list.entries.size(); ++i)
            if (list.entries[i]->selected) rows.push_back(static_cast<int>(i));
        return rows;
    }
    // One pixel inside the row's background picture, as alpha, red, green and blue from the top
    // byte down.
    static uint32_t rowColor(const CompletionList& list, size_t row) {
        return list.entries[row]->background->bitmapData()->getPixel32(5, 5);
    }
};

TEST_F(CompletionListTest, MatchesRankByWhereTheFragmentStartsThenByLength) {
    struct Case {
        const char* text;
        const char* start;
        int score;
    };
    // 2 means the text starts with the fragment, 1 that leading underscores come before it, and 0
    // anything else, including a different case. "_x" scores 2 for "_x" because its underscore is
    // part of the fragment, and an empty fragment matches at the start.
    const Case cases[] = {{"alpha2", "alpha", 2}, {"_alpha", "alpha", 1}, {"__alpha", "alpha", 1},
                          {"Alpha", "alpha", 0},  {"beta_alpha", "alpha", 0}, {"_x", "_x", 2}, {"x", "", 2}};
    for (const Case& c : cases) EXPECT_EQ(CompletionList::startsWithExt(c.text, c.start), c.score) << c.text;

    auto list = rt::make<CompletionList>(8);
    list->show(10, {"_alpha", "gamma", "alpha2", "Alpha", "beta_alpha"});
    EXPECT_TRUE(list->visible());
    EXPECT_EQ(list->x(), 10);
    EXPECT_EQ(list->items, (std::vector<std::string>{"_alpha", "gamma", "alpha2", "Alpha", "beta_alpha"}));
    list->set_filter("alpha");
    // "gamma" is dropped. "alpha2" scores 2 and "_alpha" 1; "Alpha" and "beta_alpha" both score 0,
    // so the shorter comes first. The match itself ignores case, or "Alpha" would be gone too.
    EXPECT_EQ(list->items, (std::vector<std::string>{"alpha2", "_alpha", "Alpha", "beta_alpha"}));
}

TEST_F(CompletionListTest, ArrowKeysMoveTheHighlightAndScrollTheRows) {
    auto list = rt::make<CompletionList>(8);
    std::vector<std::optional<std::string>> seen;
    list->selectionChanged = [&seen](std::optional<std::string> item) { seen.push_back(item); };
    list->show(0, numbered(20));

    press(38); // up at the first item stays there
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->lowerVisibleIndex, 0);

    // Seven presses reach the last of the eight rows without scrolling; the eighth moves the view
    // by one item while the highlight stays on row 7.
    for (int i = 0; i < 7; ++i) press(40);
    EXPECT_EQ(labels(*list).front(), "item0");
    EXPECT_EQ(highlighted(*list), std::vector<int>{7});
    press(40);
    EXPECT_EQ(labels(*list), (std::vector<std::string>{"item1", "item2", "item3", "item4", "item5", "item6",
                                                       "item7", "item8"}));
    EXPECT_EQ(highlighted(*list), std::vector<int>{7});
    EXPECT_EQ(seen.back(), "item8");
    // The handle: 8 of 20 items in view, from the second.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->scaleY(), 64);
    // The track is 8 rows of 20 pixels, 160 high. The handle covers 160 × 8 / 20 = 64 of it and
    // starts at 160 × 1 / 20 = 8.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y(), 8);

    // 30 more presses from item 8 would pass the end, so the selection stops at 19 and the view at
    // 19 − 7 = 12.
    for (int i = 0; i < 30; ++i) press(40);
    EXPECT_EQ(list->selectedIndex, 19);
    EXPECT_EQ(list->lowerVisibleIndex, 12);
    EXPECT_EQ(labels(*list).back(), "item19");
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y(), 160 - 64);

    // Going up, the view stays put until the highlight reaches its top row at item 12, then
    // follows it to 7.
    for (int i = 0; i < 12; ++i) press(38);
    EXPECT_EQ(list->selectedIndex, 7);
    EXPECT_EQ(list->lowerVisibleIndex, 7);
    for (int i = 0; i < 7; ++i) press(38);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    // The upper index is inclusive: rows 0 to 7 make eight.
    EXPECT_EQ(list->upperVisibleIndex, 7);
}

TEST_F(CompletionListTest, EnterReportsTheHighlightedItemAndEscapeOnlyCloses) {
    auto list = rt::make<CompletionList>(4);
    std::vector<std::optional<std::string>> chosen;
    int closes = 0;
    list->completed = [&chosen](std::optional<std::string> item) { chosen.push_back(item); };
    list->closed = [&closes] { ++closes; };

    list->show(0, {"one", "two", "three"});
    press(40);
    press(13);
    EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{"two"}));
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(closes, 1);
    // Closing clears the filter, so the next show() starts from the full list.
    EXPECT_FALSE(list->filter.has_value());

    // Hidden, the list ignores keys.
    press(13);
    EXPECT_EQ(chosen.size(), 1u);

    list->show(0, {"one", "two"});
    // Escape calls closed but not completed. The count of 2 includes the close that came with
    // Enter.
    press(27);
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(CompletionListTest, AFilterMatchingNothingClosesTheListOnce) {
    auto list = rt::make<CompletionList>(8);
    int closes = 0;
    list->closed = [&closes] { ++closes; };
    list->show(0, {"alpha", "beta"});
    list->set_filter("zzz");
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(list->items.empty());

    // With no candidates at all, typing closes once more and returns.
    auto empty = rt::make<CompletionList>(8);
    int emptyCloses = 0;
    empty->closed = [&emptyCloses] { ++emptyCloses; };
    // The three closes counted below are spread over this call and the two filters, so the
    // callback can run for a list that never had an item to show.
    empty->show(0, {});
    empty->set_filter("a");
    empty->set_filter("ab");
    EXPECT_FALSE(empty->visible());
    EXPECT_TRUE(empty->items.empty());
    EXPECT_EQ(emptyCloses, 3);
}

TEST_F(CompletionListTest, RowsShowTheirItemsInTheirColoursAndTheHandleFillsAShortList) {
    auto list = rt::make<CompletionList>(8);
    EXPECT_EQ(list->actualHeight, 160);
    list->setY(300);
    // setY() takes the bottom edge: 300 − 160 = 140 is where the top ends up.
    EXPECT_EQ(list->y(), 140);
    for (size_t i = 0; i < list->entries.size(); ++i) EXPECT_EQ(list->entries[i]->y(), 20.0 * i);
    EXPECT_EQ(list->scrollBar->x(), 150);

    list->show(0, {"a", "b", "c"});
    EXPECT_EQ(labels(*list), (std::vector<std::string>{"a", "b", "c", "", "", "", "", ""}));
    // Three items in eight rows would give 160 × 8 / 3 ≈ 427, so the handle is held to the height
    // of the track.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->scaleY(), 160);
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y(), 0);

    press(40);
    EXPECT_EQ(rowColor(*list, 1), CompletionListEntry::COLOR_HIGHLIGHT);
    // The literal pins the colour itself; the line before would still pass if the constant
    // changed.
    EXPECT_EQ(rowColor(*list, 1), 0xFF6D6D6Du);
    // Row 5 has no item and still has the normal background, like the filled rows 0 and 2.
    for (size_t row : {0u, 2u, 5u}) EXPECT_EQ(rowColor(*list, row), 0xFF5F5F5Fu) << row;
    // Every row shares the same two pictures.
    EXPECT_EQ(list->entries[0]->background->bitmapData().get(), CompletionListEntry::normalBitmapData.get());
    EXPECT_EQ(list->entries[1]->background->bitmapData().get(), CompletionListEntry::highlightBitmapData.get());
}

TEST_F(CompletionListTest, ALabelWiderThanTheRowIsCutToIt) {
    auto entry = rt::make<CompletionListEntry>();
    entry->setItem("short");
    EXPECT_LT(entry->label->width(), CompletionListEntry::WIDTH);
    EXPECT_EQ(entry->label->autoSize(), platform::TextFieldAutoSize::LEFT);
    // Eighty wide letters overflow the row, so automatic sizing is turned off and the width fixed
    // at 150. A label left on automatic sizing would grow past the row.
    entry->setItem(std::string(80, 'W'));
    EXPECT_EQ(entry->label->width(), 150);
    EXPECT_EQ(entry->label->autoSize(), platform::TextFieldAutoSize::NONE);
    EXPECT_EQ(entry->label->x(), CompletionListEntry::GUTTER);
}

} // namespace
