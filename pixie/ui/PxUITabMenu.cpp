/*
 * Shows one page at a time under a row of toggle buttons, matching pages to tabs by name. Clicks,
 * set_selected_tab_id and the constructor all lead to set_selected_tab, which sets the buttons and
 * calls showPages. Adding a page or changing the menu's visibility calls showPages too, so the
 * selected index alone decides what is seen. layoutTabs places the buttons at construction and
 * after a resize.
 */
#include "pixie/ui/PxUITabMenu.h"

#include "pixie/math/PxRect.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/StrNameLabel.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/EngineImages.h"

#include <algorithm>
#include <cmath>

std::string PxUITabMenu::CLICK_EVENT = "click_tab";

PxUITabMenu::PxUITabMenu(const std::vector<Tab>& tabs, bool stretchTabs) : PxUIGroup(0, 0), _stretch_tabs(stretchTabs) {
    // The panel starts one pixel inside the tab row and is one pixel taller to make up for it:
    // with a tab height of 20 and a menu height of 100, it runs from 19 for 81 pixels and ends at
    // 100.
    _back = rt::make<PxUI9SliceSprite>(0, TAB_HEIGHT - 1, rt::Dynamic(platform::engine_images::kUiBoxPath),
                                       PxRect::weak(0, 0, _width, _height - TAB_HEIGHT + 1),
                                       std::vector<int32_t>{1, 1, 14, 14});
    _back->set_color(BACK_COLOR);
    add(_back.get());
    for (size_t i = 0; i < tabs.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        // The menu owns the button, so the handler holds the menu weakly to avoid a cycle, and
        // does nothing once the menu is gone.
        auto tab = rt::make<PxUIButton>(0, 0, tabs[i].label, [self = rt::Weak<PxUITabMenu>(this), index] {
            if (rt::Ref<PxUITabMenu> menu = self.lock()) menu->onTabClick(index);
        });
        tab->name = tabs[i].name;
        tab->broadcastToPxUI = false;
        tab->has_toggle = true;
        _tabs.push_back(tab);
        add(tab.get());
    }
    layoutTabs();
    if (!_tabs.empty()) set_selected_tab(0);
}

rt::Ref<PxUITabMenu> PxUITabMenu::fromArray(const rt::Ref<rt::Array>& tabs, bool stretchTabs) {
    std::vector<Tab> list;
    // Entries of another kind are skipped, so tab indexes count only the accepted ones. A null
    // array gives a menu without tabs.
    for (size_t i = 0; tabs && i < tabs->items.size(); ++i) {
        const rt::Dynamic& entry = tabs->items[i];
        if (auto* pair = dynamic_cast<StrNameLabel*>(entry.asObject())) {
            list.push_back({pair->name, pair->label});
        } else if (entry.isAnon()) {
            list.push_back({entry.field("name").toString(), entry.field("label").toString()});
        }
    }
    return rt::make<PxUITabMenu>(list, stretchTabs);
}

void PxUITabMenu::layoutTabs() {
    if (_tabs.empty()) return;
    const double tabWidth = _stretch_tabs ? std::floor(_width / double(_tabs.size())) : TAB_WIDTH;
    for (size_t i = 0; i < _tabs.size(); ++i) {
        PxUIButton* tab = _tabs[i].get();
        // The last stretched tab takes what the division left over.
        double w = tabWidth;
        // Three tabs across 200 pixels get 66, 66 and 200 - 132 = 68.
        if (_stretch_tabs && i + 1 == _tabs.size()) w = _width - tabWidth * double(i);
        tab->resize(w, TAB_HEIGHT);
        // Positions here are absolute, so the menu's own x and y are added.
        tab->set_x(x + tabWidth * double(i));
        tab->set_y(y);
    }
}

void PxUITabMenu::resize(double w, double h) {
    _width = std::max(1.0, w);
    // At least one pixel more than the tab row, which leaves the panel a height of 2 or more.
    _height = std::max<double>(TAB_HEIGHT + 1, h);
    if (_back) {
        _back->resize(_width, _height - TAB_HEIGHT + 1);
        _back->set_x(x);
        _back->set_y(y + TAB_HEIGHT - 1);
    }
    layoutTabs();
}

void PxUITabMenu::addGroup(PxUIGroup* group) {
    if (!group) return;
    rt::Ref<PxUIGroup> keep(group);
    // Adding a page twice would move it down by a second tab height.
    if (std::find(_tab_groups.begin(), _tab_groups.end(), keep) != _tab_groups.end()) return;
    // The page's own position is relative to the panel.
    group->set_y(group->y + TAB_HEIGHT);
    add(group);
    _tab_groups.push_back(keep);
    // Hides the new page at once unless its name is that of the selected tab.
    showPages();
}

PxUIGroup* PxUITabMenu::getTabGroup(const std::string& name) const {
    for (const auto& g : _tab_groups)
        if (g && g->name == name) return g.get();
    return nullptr;
}

PxUIButton* PxUITabMenu::getTab(const std::string& name) const {
    for (const auto& t : _tabs)
        if (t && t->name == name) return t.get();
    return nullptr;
}

std::string PxUITabMenu::get_selected_tab_id() const {
    if (_selected < 0 || static_cast<size_t>(_selected) >= _tabs.size()) return "";
    return _tabs[static_cast<size_t>(_selected)]->name;
}

std::string PxUITabMenu::set_selected_tab_id(const std::string& name) {
    // An unknown name leaves the selection as it was; the name passed in is returned either way.
    for (size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i]->name == name) {
            set_selected_tab(static_cast<int32_t>(i));
            break;
        }
    return name;
}

int32_t PxUITabMenu::set_selected_tab(int32_t index) {
    // An index out of range changes nothing and returns the current selection.
    if (index < 0 || static_cast<size_t>(index) >= _tabs.size()) return _selected;
    _selected = index;
    // Sets each tab's state, so only the chosen one is on, whatever the buttons showed before.
    for (size_t i = 0; i < _tabs.size(); ++i) {
        _tabs[i]->toggled = static_cast<int32_t>(i) == index;
        _tabs[i]->updateStatusAnimation();
    }
    showPages();
    return _selected;
}

void PxUITabMenu::showPages() {
    const std::string shown = get_selected_tab_id();
    // Pages that share the selected tab's name show together, and none shows while the menu itself
    // is hidden.
    for (const auto& g : _tab_groups)
        if (g) g->set_visible(visible && g->name == shown);
}

bool PxUITabMenu::set_visible(bool value) {
    // The group's setter passes the visibility on to its members, which would reveal every page,
    // so showPages must run after it.
    PxUIGroup::set_visible(value);
    showPages();
    return visible;
}

void PxUITabMenu::onTabClick(int32_t index) {
    rt::Ref<PxUITabMenu> keep(this);
    // Selects before reporting, so the receiver already finds the new page shown. A click on the
    // selected tab is reported as well.
    set_selected_tab(index);
    if (broadcastToPxUI) PxUI::event(CLICK_EVENT, this, rt::Dynamic(get_selected_tab_id()));
}

void PxUITabMenu::destroy() {
    PxUIGroup::destroy();
    _back = PxDestroyUtil::destroy(_back);
    for (auto& t : _tabs) PxDestroyUtil::destroy(t);
    for (auto& g : _tab_groups) PxDestroyUtil::destroy(g);
    // With the lists empty, later lookups by name find nothing instead of destroyed tabs and
    // pages.
    _tabs.clear();
    _tab_groups.clear();
}

PX_REGISTER(PxUITabMenu, "pixie.ui.PxUITabMenu") {
    using M = PxUITabMenu;
    r.staticField("CLICK_EVENT", &M::CLICK_EVENT);
    r.field("_back", &M::_back);
    r.field("_tabs", &M::_tabs);
    r.field("_tab_groups", &M::_tab_groups);
    r.field("_stretch_tabs", &M::_stretch_tabs);
    r.property("selected_tab_id", &M::get_selected_tab_id, &M::set_selected_tab_id);
    r.property("selected_tab", &M::get_selected_tab, &M::set_selected_tab);
    r.property("numTabs", &M::get_numTabs);
    r.method("resize", &M::resize);
    r.method("addGroup", &M::addGroup);
    r.method("getTabGroup", &M::getTabGroup);
    r.method("getTab", &M::getTab);
    r.staticMethod("fromArray", &M::fromArray);
}
