/*
 * Keeps a header and a hidden panel with a row button for each entry, and turns a click on a row
 * into a selection. The header's button toggles the list through onDropdown; a row's click reaches
 * onClickItem, which stores the choice, closes the list and then reports it. Rows stand in list by
 * index, and updateButtonPositions works out their places from the header, the drop direction and
 * currentScroll, so it has to run after a change to any of these. There is no separate open flag:
 * the panel's visibility is the open state.
 */
#include "source/PxUIDropDownMenuCustom.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxButtonEvent.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUISpriteButton.h"
#include "pixie/ui/PxUIText.h"
#include "pixie/ui/StrNameLabel.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/EngineImages.h"
#include "source/PxUIDropDownHeader.h"

#include <algorithm>

namespace images = platform::engine_images;

std::string PxUIDropDownMenuCustom::CLICK_EVENT = "click_dropdown";

PxUIDropDownMenuCustom::PxUIDropDownMenuCustom(double X, double Y, const Entries& dataList,
                                               rt::Callback<void(const std::string&)> onChoice,
                                               rt::Ref<PxUIDropDownHeader> givenHeader,
                                               rt::Ref<PxUI9SliceSprite> givenPanel,
                                               const std::vector<rt::Ref<PxUIButton>>& buttonList)
    : PxUIGroup(X, Y), header(std::move(givenHeader)), dropPanel(std::move(givenPanel)), callback(std::move(onChoice)) {
    if (!header) header = rt::make<PxUIDropDownHeader>(120);
    if (!dropPanel)
        dropPanel = rt::make<PxUI9SliceSprite>(0, 0, rt::Dynamic(images::kUiBoxPath),
                                               PxRect::weak(0, 0, rowWidth(), rowHeight()),
                                               std::vector<int32_t>{1, 1, 14, 14});
    // Entries take precedence: buttonList is looked at only when dataList is empty. Buttons given
    // that way are resized to the row but keep their own click handlers and names.
    if (!dataList.empty()) {
        for (size_t i = 0; i < dataList.size(); ++i) {
            const StrNameLabel* entry = dataList[i].get();
            list.push_back(makeListButton(static_cast<int32_t>(i), entry ? entry->label : "", entry ? entry->name : ""));
        }
        if (dataList[0]) selectSomething(dataList[0]->name, dataList[0]->label);
    } else {
        for (const auto& b : buttonList) {
            if (!b) continue;
            list.push_back(b);
            b->resize(rowWidth(), rowHeight());
            b->set_x(1);
        }
    }
    updateButtonPositions();
    // An empty list has a height of 0; the panel is kept at least 1 pixel high.
    dropPanel->resize(rowWidth(), std::max(1.0, getPanelHeight()));
    dropPanel->set_visible(false);
    // The header is added last so that it draws over the panel and rows. setData counts on it
    // being the last member.
    add(dropPanel.get());
    for (const auto& b : list) {
        add(b.get());
        b->set_visible(false);
    }
    // The menu owns the header, so a strong reference back from the button would keep both alive
    // forever. The assignment replaces the onUp callback of a header passed in.
    if (header->button) header->button->onUp->callback = rt::weakMethod(this, &PxUIDropDownMenuCustom::onDropdown);
    add(header.get());
}

PxUIDropDownMenuCustom::Entries PxUIDropDownMenuCustom::makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                                           bool indexIds) {
    Entries out;
    // For the texts Easy and Hard, indexIds gives the ids 0 and 1; without it the ids are the
    // texts themselves, so equal texts share an id.
    for (size_t i = 0; i < texts.size(); ++i)
        out.push_back(rt::make<StrNameLabel>(indexIds ? std::to_string(i) : texts[i], texts[i]));
    return out;
}

// Rows take their size from the header's box, so a custom header sets the size of the whole list.
// The constants serve only when there is no box.
double PxUIDropDownMenuCustom::rowHeight() const {
    return header && header->background ? header->background->get_height() : PxUIDropDownHeader::HEIGHT;
}

double PxUIDropDownMenuCustom::rowWidth() const {
    return header && header->background ? header->background->get_width() : 120;
}

rt::Ref<PxUIButton> PxUIDropDownMenuCustom::makeListButton(int32_t i, const std::string& label, const std::string& id) {
    // The index is fixed when the row is made. It stays right because setData relabels rows in
    // place and adds or removes them only at the end. The weak reference keeps a row from holding
    // its own menu alive.
    auto button = rt::make<PxUIButton>(0, 0, label, [self = rt::Weak<PxUIDropDownMenuCustom>(this), i] {
        if (rt::Ref<PxUIDropDownMenuCustom> menu = self.lock()) menu->onClickItem(i);
    });
    // The row sends no event of its own; onClickItem sends CLICK_EVENT for the menu.
    button->broadcastToPxUI = false;
    // The name carries the entry's id, which getBtnById, set_selectedId and onClickItem read back.
    button->name = id;
    const auto w = static_cast<int32_t>(rowWidth()), h = static_cast<int32_t>(rowHeight());
    button->loadGraphicSlice9({images::kUiInvisPath, images::kUiHilightPath, images::kUiHilightPath}, w, h,
                              {{1, 1, 3, 3}, {1, 1, 3, 3}, {1, 1, 3, 3}});
    button->setLabelColors(0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF);
    // Slightly smaller than the row: in a 120 x 20 row the button is 118 x 19, and x = 1 leaves a
    // pixel free at each side.
    button->resize(rowWidth() - 2, rowHeight() - 1);
    if (PxUIText* caption = button->getLabel()) caption->set_alignment("left");
    button->autoCenterLabel();
    button->set_x(1);
    // Two pixels in from the left; pressed, the label stays where it was.
    for (size_t s = 0; s < button->labelOffsets.size(); ++s) {
        PxPoint* o = button->labelOffsets[s].get();
        if (!o) continue;
        o->set_x(o->x() + 2);
        if (static_cast<int32_t>(s) == PxUIButton::PRESSED) o->set_y(o->y() - 1);
    }
    button->updateLabelPosition();
    return button;
}

// Reuses the rows there are, then makes or removes the difference. Going from 5 entries to 3
// relabels rows 0 to 2 and destroys two; going from 3 to 5 makes rows 3 and 4.
void PxUIDropDownMenuCustom::setData(const Entries& dataList) {
    for (size_t i = 0; i < dataList.size(); ++i) {
        const std::string label = dataList[i] ? dataList[i]->label : "", id = dataList[i] ? dataList[i]->name : "";
        if (i < list.size() && list[i]) {
            if (PxUIText* caption = list[i]->getLabel()) caption->set_text(label);
            list[i]->name = id;
        } else {
            rt::Ref<PxUIButton> button = makeListButton(static_cast<int32_t>(i), label, id);
            list.push_back(button);
            // Beneath the header, which keeps drawing on top.
            insert(std::max(0, group ? group->length - 1 : 0), button.get());
            // A row made while the list is open has to show at once, and one made while it is
            // closed has to stay hidden.
            button->set_visible(isOpen());
            button->set_active(isOpen());
        }
    }
    while (list.size() > dataList.size()) {
        // This reference keeps the button alive after pop_back, until it has been taken out of the
        // group and destroyed.
        rt::Ref<PxUIButton> last = list.back();
        list.pop_back();
        if (!last) continue;
        last->set_visible(false);
        last->set_active(false);
        remove(last.get(), true);
        last->destroy();
    }
    // New data selects its first entry without running the callback. Empty data leaves the former
    // selection and header text in place.
    if (!dataList.empty() && dataList[0]) selectSomething(dataList[0]->name, dataList[0]->label);
    dropPanel->resize(rowWidth(), std::max(1.0, getPanelHeight()));
    updateButtonPositions();
}

// Stores the pair as given, without checking that a row has this id, and tells nobody: callback
// and event belong to onClickItem.
void PxUIDropDownMenuCustom::selectSomething(const std::string& id, const std::string& label) {
    if (header && header->text) header->text->set_text(label);
    _selectedId = id;
    _selectedLabel = label;
}

// Takes the label from the first existing row whose name is the id. With null or an id no row has,
// the selection stays as it was, yet the requested value is still returned, so the result does not
// tell whether a row was found.
std::optional<std::string> PxUIDropDownMenuCustom::set_selectedId(const std::optional<std::string>& id) {
    if (_selectedId == id) return id;
    for (const auto& b : list) {
        if (!b || !b->exists || !id || b->name != *id) continue;
        _selectedId = id;
        const std::string text = b->getLabel() ? b->getLabel()->text : "";
        _selectedLabel = text;
        if (header && header->text) header->text->set_text(text);
        break;
    }
    return id;
}

// The mirror of set_selectedId, searching by caption. Where two rows share a caption the first
// one's id is taken.
std::optional<std::string> PxUIDropDownMenuCustom::set_selectedLabel(const std::optional<std::string>& label) {
    if (_selectedLabel == label) return label;
    for (const auto& b : list) {
        if (!b || !label || !b->getLabel() || b->getLabel()->text != *label) continue;
        _selectedId = b->name;
        _selectedLabel = label;
        if (header && header->text) header->text->set_text(*label);
        break;
    }
    return label;
}

bool PxUIDropDownMenuCustom::isOpen() const { return dropPanel && dropPanel->visible; }

void PxUIDropDownMenuCustom::showList(bool b) {
    for (const auto& button : list) {
        if (!button) continue;
        // Visibility and activity change together, so that the rows of a closed list are neither
        // drawn nor updated.
        button->set_visible(b);
        button->set_active(b);
    }
    if (dropPanel) dropPanel->set_visible(b);
    // Both opening and closing go back to the first row; the rows need moving only if the list had
    // been scrolled.
    if (currentScroll != 0) {
        currentScroll = 0;
        updateButtonPositions();
    }
    PxUI::forceFocus(b, this);
}

void PxUIDropDownMenuCustom::onDropdown() { showList(!isOpen()); }

void PxUIDropDownMenuCustom::onClickItem(int32_t i) {
    PxUIButton* button = getBtnByIndex(i);
    if (!button) return;
    // The callback may drop the last outside reference to this menu, and members are still read
    // after it.
    rt::Ref<PxUIDropDownMenuCustom> keep(this);
    // A copy, because the callback may call setData, which renames or destroys this very button.
    const std::string id = button->name;
    selectSomething(id, button->getLabel() ? button->getLabel()->text : "");
    // Selection and closing come before the callback, so it sees the new choice and a closed list
    // and may open the list again.
    showList(false);
    if (callback) callback(id);
    if (broadcastToPxUI) PxUI::event(CLICK_EVENT, this, rt::Dynamic(id), params);
}

// The pointer is borrowed from list and lasts only as long as the row does. Null means no row has
// the id; with duplicates the first is returned.
PxUIButton* PxUIDropDownMenuCustom::getBtnById(const std::string& id) const {
    for (const auto& b : list)
        if (b && b->name == id) return b.get();
    return nullptr;
}

PxUIButton* PxUIDropDownMenuCustom::getBtnByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void PxUIDropDownMenuCustom::changeLabelById(const std::string& id, const std::string& label) {
    if (PxUIButton* b = getBtnById(id); b && b->getLabel()) b->getLabel()->set_text(label);
}

void PxUIDropDownMenuCustom::changeLabelByIndex(int32_t index, const std::string& label) {
    if (PxUIButton* b = getBtnByIndex(index); b && b->getLabel()) b->getLabel()->set_text(label);
}

// Counts each row, including those scrolled out of the way.
double PxUIDropDownMenuCustom::getPanelHeight() const { return double(list.size()) * rowHeight(); }

bool PxUIDropDownMenuCustom::exceedsHeight() const {
    // Header and full list must fit below y. Ten rows of 20 need 200 plus 20 for the header: on a
    // screen 720 high y = 500 just fits, while y = 501 does not.
    return y + getPanelHeight() + rowHeight() > PxG::height;
}

bool PxUIDropDownMenuCustom::dropsUp() const {
    switch (dropDirection) {
    case PxUIDropDownMenuDropDirection::Up: return true;
    case PxUIDropDownMenuDropDirection::Automatic: return exceedsHeight();
    default: return false;
    }
}

// Places the panel against the header and the rows from the panel's top. With the header at 100
// and five rows of 20, the list starts at 120 when dropping down and at 0 when dropping up, where
// its end meets the header.
void PxUIDropDownMenuCustom::updateButtonPositions() {
    if (!dropPanel) return;
    const double h = rowHeight();
    double top = header && header->background ? header->background->y : y;
    if (dropsUp())
        top -= getPanelHeight();
    else
        top += h;
    dropPanel->set_y(top);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        const auto index = static_cast<int32_t>(i);
        // Rows scrolled past are parked rather than hidden, which leaves their visible flag to
        // mean open or closed. With currentScroll at 2, rows 0 and 1 are parked and row 2 stands
        // at the top.
        list[i]->set_y(index < currentScroll ? PARKED_Y : top + h * double(index - currentScroll));
    }
}

PxUIDropDownMenuDropDirection PxUIDropDownMenuCustom::set_dropDirection(PxUIDropDownMenuDropDirection value) {
    dropDirection = value;
    updateButtonPositions();
    return value;
}

bool PxUIDropDownMenuCustom::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (header && header->button) header->button->skipButtonUpdate = value;
    return value;
}

void PxUIDropDownMenuCustom::update(double elapsed) {
    // A child's update can run a click and with it the caller's callback, which may release the
    // menu before this method is done.
    rt::Ref<PxUIDropDownMenuCustom> keep(this);
    PxUIGroup::update(elapsed);
    // Checked after the children have updated, since a click on the header or a row may just have
    // closed the list.
    if (!isOpen()) return;
    PxMouse* mouse = PxG::mouse.get();
    PxKeyboard* keys = PxG::keys.get();
    if (list.size() > 1 && canScroll) {
        const int32_t wheel = mouse ? mouse->wheel : 0;
        const bool upKey = keys && keys->checkStatus(PxKey::UP, PxInputStatus::JUST_PRESSED);
        const bool downKey = keys && keys->checkStatus(PxKey::DOWN, PxInputStatus::JUST_PRESSED);
        if (wheel > 0 || upKey) {
            currentScroll = std::max(0, currentScroll - 1);
            updateButtonPositions();
        } else if (wheel < 0 || downKey) {
            // The scroll stops at size - 1, so the last row can be brought to the top but not
            // beyond it. Wheel up or the Up key wins when both directions come in one frame.
            currentScroll = std::min(static_cast<int32_t>(list.size()) - 1, currentScroll + 1);
            updateButtonPositions();
        }
    }
    // A press on the menu itself is left to the header and rows; closing here as well would get in
    // the way of their own click.
    if (mouse && mouse->get_justPressed() && !PxUI::pointerOver(this)) showList(false);
}

// The group's setter reaches its members too, so showing the menu would open its list. The state
// of the panel and of each row is noted first and put back afterwards.
bool PxUIDropDownMenuCustom::set_visible(bool value) {
    const bool panelShown = dropPanel && dropPanel->visible;
    std::vector<bool> shown;
    // A null row is noted as false so that shown keeps the same indices as list.
    for (const auto& b : list) shown.push_back(b && b->visible);
    PxUIGroup::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panelShown);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->set_visible(shown[i]);
    return visible;
}

void PxUIDropDownMenuCustom::destroy() {
    PxUIGroup::destroy();
    dropPanel = PxDestroyUtil::destroy(dropPanel);
    for (auto& b : list) PxDestroyUtil::destroy(b);
    // Lets go of whatever the callback captured.
    callback = nullptr;
}

PX_REGISTER(PxUIDropDownMenuCustom, "PxUIDropDownMenuCustom") {
    using D = PxUIDropDownMenuCustom;
    const rt::Dynamic none, zero(0);
    r.staticField("CLICK_EVENT", &D::CLICK_EVENT);
    // Properties are written through their setters, so the side effects follow. The plain fields
    // below are written directly: a new currentScroll moves no row until updateButtonPositions
    // runs.
    r.property("skipButtonUpdate", &D::skipButtonUpdate, nullptr, &D::set_skipButtonUpdate);
    r.property("selectedId", &D::get_selectedId, &D::set_selectedId);
    r.property("selectedLabel", &D::get_selectedLabel, &D::set_selectedLabel);
    r.field("_selectedId", &D::_selectedId);
    r.field("_selectedLabel", &D::_selectedLabel);
    r.field("currentScroll", &D::currentScroll);
    r.field("canScroll", &D::canScroll);
    r.field("header", &D::header);
    r.field("list", &D::list);
    r.field("dropPanel", &D::dropPanel);
    r.property("params", &D::params, nullptr, &D::set_params);
    r.property("dropDirection", &D::dropDirection, nullptr, &D::set_dropDirection);
    r.field("callback", &D::callback);
    r.method("setData", &D::setData);
    r.method("selectSomething", &D::selectSomething);
    r.method("showList", &D::showList);
    r.method("onDropdown", &D::onDropdown);
    r.method("onClickItem", &D::onClickItem);
    r.method("getBtnById", &D::getBtnById);
    r.method("getBtnByIndex", &D::getBtnByIndex);
    r.method("changeLabelById", &D::changeLabelById);
    r.method("changeLabelByIndex", &D::changeLabelByIndex);
    r.method("getPanelHeight", &D::getPanelHeight);
    r.method("exceedsHeight", &D::exceedsHeight);
    r.method("dropsUp", &D::dropsUp);
    r.method("updateButtonPositions", &D::updateButtonPositions);
    r.staticMethod("makeStrIdLabelArray", &D::makeStrIdLabelArray, {rt::Dynamic(false)});
    // Only the position is registered here; entries and the callback are given afterwards through
    // setData and the callback field.
    r.constructor<double, double>({zero, zero});
}
