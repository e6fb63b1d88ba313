// The editors' drop-down list on injected mouse and keys: scrolling, the
// direction it opens, choosing and its reports, new data, hiding, the
// pointer it holds, and empty lists.
#include "pixie/ui/UIKitFixture.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIText.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "source/PxUIDropDownMenuCustom.h"

#include <algorithm>

using uikit::Recorder;
// Drives PxUIDropDownMenuCustom with injected clicks, wheel turns and keys, then reads back its
// geometry, selection and reports. The registration lets the runtime know the kit's recorder under
// a name. Each list is made with a callback that appends the chosen id to a vector, while the
// recorder collects the events the widget sends, so tests can check both channels and their order.
// Positions follow from a header and rows 20 pixels high: with the header at y 100, row n (from 0)
// has its middle at 120 + 20n + 10.
PX_REGISTER(Recorder, "test.ui.Recorder") { r.constructor<>(); }

namespace {

using uikit::UIKitTest;
using DropDown = PxUIDropDownMenuCustom;

// Labels count from 1 while index ids count from 0, so "Entry 4" has the id "3".
std::vector<std::string> names(int n, const char* stem = "Entry ") {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
    return out;
}

class DropDownTest : public UIKitTest {
protected:
    // With indexIds the ids are "0", "1" and so on; without it each label is its own id. The frame
    // after adding the list lets it settle before input is sent.
    rt::Ref<DropDown> make(double x, double y, const std::vector<std::string>& entries, bool indexIds = true) {
        auto d = add(rt::make<DropDown>(x, y, DropDown::makeStrIdLabelArray(entries, indexIds),
                                        [this](const std::string& id) { chosen.push_back(id); }));
        step();
        return d;
    }
    // A click on the header (which toggles the list).
    void toggle(const DropDown& d) { click(d.x + 20, d.y + 10); }
    int parked(const DropDown& d) {
        // Entries scrolled off the top are moved to PARKED_Y rather than removed, so counting them
        // tells how far the list has scrolled.
        return int(std::count_if(d.list.begin(), d.list.end(), [](const auto& b) { return b->y == DropDown::PARKED_Y; }));
    }
    std::vector<std::string> chosen;
};

TEST_F(DropDownTest, ScrollingByKeysStopsAtTheLastEntryAndReopensAtTheTop) {
    auto d = make(100, 100, names(30));
    toggle(*d);
    ASSERT_TRUE(d->isOpen());
    // Forty taps against 29 possible steps: the scroll must stop at 29, the index of the last
    // entry, which leaves the other 29 parked.
    for (int i = 0; i < 40; ++i) tap(PxKey::DOWN);
    step();
    EXPECT_EQ(d->currentScroll, 29);
    EXPECT_EQ(parked(*d), 29);
    EXPECT_EQ(d->list[29]->y, d->dropPanel->y) << "the last entry at the top of the panel";
    EXPECT_EQ(d->dropPanel->get_height(), 30 * 20) << "the panel keeps its full height";
    wheel(1);
    step();
    EXPECT_EQ(d->currentScroll, 28) << "the wheel scrolls too";
    // Closing puts the scroll back to 0, so the next opening finds no parked entry and the first
    // row at 100 + 20.
    toggle(*d);
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(d->currentScroll, 0);
    toggle(*d);
    EXPECT_EQ(parked(*d), 0);
    EXPECT_EQ(d->list[0]->y, 120);

    auto one = make(400, 100, {"Only"});
    toggle(*one);
    tap(PxKey::DOWN);
    step();
    EXPECT_EQ(one->currentScroll, 0) << "a single entry never scrolls";
}

TEST_F(DropDownTest, AnAutomaticListNearTheBottomOpensUpward) {
    auto low = make(100, 650, names(30));
    EXPECT_EQ(low->dropPanel->y, 670) << "down by default, whatever the room";
    low->set_dropDirection(PxUIDropDownMenuDropDirection::Automatic);
    // Thirty rows need 600 pixels and do not fit below y 670, so the panel ends at the header's
    // top edge and starts at 50.
    EXPECT_EQ(low->dropPanel->y, 650 - 30 * 20);
    EXPECT_EQ(low->list[0]->y, 650 - 30 * 20);
    auto high = make(400, 50, names(3));
    high->set_dropDirection(PxUIDropDownMenuDropDirection::Automatic);
    EXPECT_EQ(high->dropPanel->y, 70) << "room below: down";
    high->set_dropDirection(PxUIDropDownMenuDropDirection::Up);
    // 50 - 60 is -10: an explicit Up is obeyed even where the list runs past the top of the
    // screen.
    EXPECT_EQ(high->dropPanel->y, 50 - 3 * 20);
    EXPECT_THROW(rt::findEnum("PxUIDropDownMenuDropDirection")->createByName("Sideways"), rt::Error);
    EXPECT_EQ(rt::findEnum("PxUIDropDownMenuDropDirection")->createByName("Up")->index, 2);
}

TEST_F(DropDownTest, ChoosingCallsBackThenReportsWithTheEntrysId) {
    for (bool indexIds : {true, false}) {
        SCOPED_TRACE(indexIds);
        recorder().reports.clear();
        chosen.clear();
        // The second pass puts its list 300 pixels to the right, clear of the first one.
        auto d = make(100 + (indexIds ? 0 : 300), 100, names(6), indexIds);
        const std::string id = indexIds ? "3" : "Entry 4";
        // Runs while the report is being delivered, so a report sent ahead of the callback would
        // find the vector still empty.
        recorder().onEvent = [&](const std::string&) { EXPECT_EQ(chosen.size(), 1u) << "the callback came first"; };
        toggle(*d);
        // 120 + 3 * 20 + 10 = 190, the middle of the fourth row.
        click(d->x + 40, 120 + 3 * 20 + 10);
        recorder().onEvent = nullptr;
        EXPECT_EQ(chosen, std::vector<std::string>{id});
        ASSERT_EQ(ids(), std::vector<std::string>{"click_dropdown"}) << "and no click_button";
        EXPECT_EQ(recorder().reports[0].sender, d.get());
        EXPECT_EQ(recorder().reports[0].data.asString(), id);
        EXPECT_EQ(d->get_selectedId(), id);
        EXPECT_EQ(d->get_selectedLabel(), "Entry 4");
        EXPECT_EQ(d->header->text->text, "Entry 4");
        EXPECT_FALSE(d->isOpen());
        d->visible = false;
    }
}

TEST_F(DropDownTest, AnOpenListHoldsThePointer) {
    // A check box lying under the open list, and one beside it.
    auto under = add(rt::make<PxUICheckBox>(150, 160, "under", 100));
    auto beside = add(rt::make<PxUICheckBox>(400, 160, "beside", 100));
    auto d = make(100, 100, names(6));
    toggle(*d);
    // y 164 is 44 pixels into the list, hence row 2, and the same point lies on the covered check
    // box.
    click(155, 164);
    EXPECT_FALSE(under->checked) << "the entry click reaches nothing beneath";
    EXPECT_EQ(chosen, std::vector<std::string>{"2"});
    toggle(*d);
    click(404, 164);
    EXPECT_FALSE(d->isOpen()) << "a press outside closes the list";
    EXPECT_FALSE(beside->checked) << "and does nothing else";
    EXPECT_EQ(chosen.size(), 1u);
    // The same click as before, now with the list closed, reaches the box. That shows it was the
    // open list that held the first one back.
    click(404, 164);
    EXPECT_TRUE(beside->checked);
}

TEST_F(DropDownTest, NewDataReusesButtonsAndDestroysTheSurplusFromTheEnd) {
    auto d = make(100, 100, names(5));
    d->set_selectedLabel(std::string("Entry 3"));
    EXPECT_EQ(d->get_selectedId(), "2");
    // Plain pointers suffice for the buttons that stay, as just their identity is compared. The
    // two that go are held by reference, so they can still be asked whether they exist.
    std::vector<PxUIButton*> before;
    for (auto& b : d->list) before.push_back(b.get());
    rt::Ref<PxUIButton> fourth = d->list[3], fifth = d->list[4];
    d->setData(DropDown::makeStrIdLabelArray({"a", "b", "c"}, false));
    ASSERT_EQ(d->list.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->list[size_t(i)].get(), before[size_t(i)]);
    EXPECT_FALSE(fourth->exists) << "destroyed";
    EXPECT_FALSE(fifth->exists);
    EXPECT_EQ(d->list[1]->name, "b");
    EXPECT_EQ(d->get_selectedId(), "a") << "the first entry becomes the selection";
    EXPECT_EQ(d->dropPanel->get_height(), 60);
    // Growing from three entries to eight has to make five buttons. Each needs a callback bound to
    // its own entry, which the click on the eighth row checks.
    d->setData(DropDown::makeStrIdLabelArray(names(8), true));
    ASSERT_EQ(d->list.size(), 8u);
    EXPECT_FALSE(d->list[7]->visible) << "new buttons join hidden while the list is closed";
    EXPECT_EQ(d->get_selectedLabel(), "Entry 1");
    EXPECT_EQ(d->dropPanel->get_height(), 160);
    toggle(*d);
    click(d->x + 40, 120 + 7 * 20 + 10);
    EXPECT_EQ(chosen, std::vector<std::string>{"7"}) << "a new button chooses its own entry";
    EXPECT_EQ(d->getBtnById("7"), d->list[7].get());
    // Index 8 is one past the end and gives null rather than an error.
    EXPECT_EQ(d->getBtnByIndex(8), nullptr);
    d->set_selectedId(std::string("nothing"));
    EXPECT_EQ(d->get_selectedId(), "7") << "an unknown id keeps the selection";
}

TEST_F(DropDownTest, EmptyDataSelectsNothing) {
    auto empty = make(100, 100, {});
    EXPECT_FALSE(empty->get_selectedId());
    EXPECT_FALSE(empty->get_selectedLabel());
    EXPECT_EQ(empty->header->text->text, "");
    toggle(*empty);
    EXPECT_TRUE(empty->isOpen());
    toggle(*empty);

    auto d = make(400, 100, names(3));
    d->set_selectedId(std::string("1"));
    // Unlike shorter data, which selects its first entry, empty data has nothing to select, so id
    // and label stay as they were.
    d->setData({});
    EXPECT_TRUE(d->list.empty());
    EXPECT_EQ(d->get_selectedId(), "1") << "the previous selection stays";
    EXPECT_EQ(d->get_selectedLabel(), "Entry 2");
}

TEST_F(DropDownTest, HidingAndShowingKeepsAnOpenListOpen) {
    auto d = make(100, 100, names(4));
    toggle(*d);
    // Hiding the widget and closing its list are separate states: the first must not change the
    // second.
    d->set_visible(false);
    EXPECT_FALSE(d->header->visible);
    EXPECT_TRUE(d->isOpen());
    d->set_visible(true);
    EXPECT_TRUE(d->isOpen());
    EXPECT_TRUE(d->list[2]->visible);
    toggle(*d);
    d->set_visible(false);
    d->set_visible(true);
    EXPECT_FALSE(d->isOpen());
    // Showing a closed list again must bring back the header but leave its entries hidden.
    EXPECT_FALSE(d->list[2]->visible);
}

} // namespace
