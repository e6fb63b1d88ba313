// The kit's check box and tab menu: clicks through cameras and scroll
// factors, the order of callback and report, pages shown by their tab.
#include "UIKitFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/ui/PxUIText.h"

namespace {

using uikit::UIKitTest;

TEST_F(UIKitTest, ACheckBoxRunsItsCallbackThenReports) {
    std::vector<std::string> order;
    auto box = add(rt::make<PxUICheckBox>(100, 100, "Must hit section", 100));
    box->callback = [&] { order.push_back("callback " + std::string(box->checked ? "on" : "off")); };
    recorder().onEvent = [&](const std::string& id) { order.push_back(id); };
    click(104, 104);
    EXPECT_TRUE(box->checked);
    click(150, 104);
    EXPECT_FALSE(box->checked) << "the label is part of the box";
    EXPECT_EQ(order, (std::vector<std::string>{"callback on", "click_check_box", "callback off", "click_check_box"}));
    EXPECT_EQ(recorder().reports.front().sender, box.get());
    EXPECT_EQ(recorder().reports.front().data.asBool(), true);
    EXPECT_EQ(box->get_text(), "Must hit section");

    box->set_checked(true);
    EXPECT_EQ(recorder().reports.size(), 2u) << "set in code: no callback run, no report";
    EXPECT_EQ(order.size(), 4u);
    click(400, 400);
    EXPECT_TRUE(box->checked) << "a click elsewhere does nothing";
    // Shown again (as a tab page is), the mark follows the checked state.
    for (bool checked : {true, false}) {
        box->set_checked(checked);
        box->set_visible(false);
        box->set_visible(true);
        EXPECT_EQ(box->mark->visible, checked);
    }
}

// A tab menu fixed on screen while the camera looks 1000 pixels away: its
// page's box is hit where it shows.
TEST_F(UIKitTest, AFixedPageOnAScrolledCameraTakesClicksWhereItShows) {
    auto menu = add(rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Song", "Song"}, {"Note", "Note"}}, true));
    menu->resize(300, 200);
    menu->set_x(660);
    menu->set_y(25);
    menu->scrollFactor->set(0, 0);
    auto page = rt::make<PxUI>(menu.get());
    page->name = "Song";
    auto box = rt::make<PxUICheckBox>(10, 10, "Fixed", 100);
    page->add(box.get());
    menu->addGroup(page.get());
    PxG::camera->scroll->set(1000, 1000);
    step();
    const double bx = 660 + 10 + 4, by = 25 + PxUITabMenu::TAB_HEIGHT + 10 + 4;
    EXPECT_EQ(box->x, bx - 4);
    EXPECT_EQ(box->y, by - 4);
    click(bx, by);
    EXPECT_TRUE(box->checked);
}

TEST_F(UIKitTest, ATabMenuShowsTheSelectedTabsPageOnly) {
    auto menu = add(rt::make<PxUITabMenu>(
        std::vector<PxUITabMenu::Tab>{{"Song", "Song"}, {"Section", "Section"}, {"Events", "Ev"}}, true));
    menu->resize(300, 400);
    EXPECT_EQ(menu->get_width(), 300);
    EXPECT_EQ(menu->get_height(), 400);
    EXPECT_EQ(menu->_tabs[0]->get_width(), 100) << "stretched tabs share the width";
    EXPECT_EQ(menu->_tabs[2]->getLabel()->text, "Ev");
    std::vector<rt::Ref<PxUI>> pages;
    std::vector<rt::Ref<PxUIInputText>> fields;
    for (const char* name : {"Song", "Section", "Events"}) {
        auto page = rt::make<PxUI>(menu.get());
        page->name = name;
        auto field = rt::make<PxUIInputText>(10, 10, 100, "");
        page->add(field.get());
        menu->addGroup(page.get());
        pages.push_back(page);
        fields.push_back(field);
    }
    auto shown = [&] {
        std::vector<bool> v;
        for (auto& p : pages) v.push_back(p->visible);
        return v;
    };
    EXPECT_EQ(menu->get_selected_tab_id(), "Song");
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    fields[0]->set_hasFocus(true);
    // The user clicks the third tab: its page shows, typing on the first ends.
    click(menu->_tabs[2]->x + 5, menu->_tabs[2]->y + 5);
    EXPECT_EQ(menu->get_selected_tab_id(), "Events");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(fields[0]->hasFocus);
    EXPECT_EQ(ids(), std::vector<std::string>{"click_tab"});
    menu->set_selected_tab_id("Section");
    EXPECT_EQ(menu->get_selected_tab(), 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    menu->set_selected_tab_id("Nothing");
    EXPECT_EQ(menu->get_selected_tab(), 1) << "an unknown name changes nothing";
    EXPECT_EQ(ids().size(), 1u) << "selecting in code reports nothing";
    EXPECT_EQ(menu->getTabGroup("Events"), pages[2].get());
    // Hidden and shown again as a whole, the menu still shows one page.
    menu->set_visible(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    menu->set_visible(true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

// While a widget holds the pointer, nothing outside it is pressed, and the
// press that lets go reaches nothing either.
TEST_F(UIKitTest, AHeldPointerKeepsClicksFromOtherWidgets) {
    auto holder = add(rt::make<PxUIGroup>(0, 0));
    int holderClicks = 0;
    auto inside = rt::make<PxUIButton>(500, 500, std::string("in"), [&] { ++holderClicks; });
    holder->add(inside.get());
    auto box = add(rt::make<PxUICheckBox>(100, 100, "Beneath", 100));
    PxUI::forceFocus(true, holder.get());
    click(104, 104);
    EXPECT_FALSE(box->checked);
    click(505, 505);
    EXPECT_EQ(holderClicks, 1) << "the holder's own widgets still work";
    // Letting go during a press: that press and its release do nothing.
    mouseAt(104, 104);
    step();
    mouse(platform::MouseEvent::MOUSE_DOWN);
    PxUI::forceFocus(false, holder.get());
    step();
    mouse(platform::MouseEvent::MOUSE_UP);
    step();
    EXPECT_FALSE(box->checked);
    click(104, 104);
    EXPECT_TRUE(box->checked) << "free again";
}

} // namespace
