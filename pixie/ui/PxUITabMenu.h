#pragma once
// The widget kit's tab menu: a row of tab buttons over a panel, and one
// page (a PxUIGroup, usually a PxUI named after its tab) per tab, of which
// only the selected tab's page shows.
//
// The menu spans `width` × `height` (set by resize): the tab row, TAB_HEIGHT
// tall, at the top and the panel below it. A page's widgets sit relative to
// the panel's top-left corner. Tabs are 80 pixels wide, or share the whole
// width when stretched. Clicking a tab selects it; selecting hides the other
// pages (which ends any typing in them) and reports "click_tab" (data the
// tab's name) when a user clicked it. The first tab starts selected.
#include "pixie/ui/PxUIGroup.h"

#include <cstdint>
#include <string>
#include <vector>

class PxUIButton;
class PxUI9SliceSprite;

class PxUITabMenu : public PxUIGroup {
    PX_CLASS(PxUITabMenu, PxUIGroup)
public:
    static std::string CLICK_EVENT;
    static constexpr int32_t TAB_HEIGHT = 20;
    static constexpr int32_t TAB_WIDTH = 80;
    // The panel's colour (the box picture tinted).
    static constexpr uint32_t BACK_COLOR = 0xFF4E5666;

    struct Tab {
        std::string name;
        std::string label;
    };

    // tabs: (name, label) pairs in order.
    explicit PxUITabMenu(const std::vector<Tab>& tabs = {}, bool stretchTabs = false);
    // For scripts: an array of objects (or StrNameLabel values) with the
    // fields "name" and "label".
    static rt::Ref<PxUITabMenu> fromArray(const rt::Ref<rt::Array>& tabs, bool stretchTabs);

    // --- fields, in the order scripts list them -----------------------------------
    rt::Ref<PxUI9SliceSprite> _back;
    std::vector<rt::Ref<PxUIButton>> _tabs;
    std::vector<rt::Ref<PxUIGroup>> _tab_groups;
    bool _stretch_tabs = false;
    double _width = 200;
    double _height = 200;
    int32_t _selected = -1;

    // --- the menu ---------------------------------------------------------------------
    // The menu's size; the tabs and the panel follow.
    void resize(double w, double h);
    // The page joins the menu: placed on the panel, shown only while its
    // tab (the one named as the page) is selected.
    void addGroup(PxUIGroup* group);
    PxUIGroup* getTabGroup(const std::string& name) const;
    PxUIButton* getTab(const std::string& name) const;

    std::string get_selected_tab_id() const;
    std::string set_selected_tab_id(const std::string& name);
    int32_t get_selected_tab() const { return _selected; }
    int32_t set_selected_tab(int32_t index);
    int32_t get_numTabs() const { return static_cast<int32_t>(_tabs.size()); }

    // Shown again, the menu shows only the selected tab's page.
    bool set_visible(bool value) override;
    double get_width() override { return _width; }
    double get_height() override { return _height; }
    void destroy() override;

private:
    void layoutTabs();
    void showPages();
    void onTabClick(int32_t index);
};
