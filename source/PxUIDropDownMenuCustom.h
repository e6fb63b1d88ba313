#pragma once
// The editors' drop-down list: a header showing the current choice, a panel
// and one highlightable button per entry. While the list is open the mouse
// wheel and UP / DOWN scroll it (the entries before `currentScroll` are
// parked off screen at y -99999; the panel keeps its full height), it holds
// the pointer (no widget beneath takes a press), and a press outside the
// drop-down closes it. It always opens and closes scrolled to the top.
//
// A click on an entry selects it, closes the list, calls `callback` with the
// entry's id, then reports "click_dropdown" (sender the drop-down, data the
// id, `params`) when broadcastToPxUI is set. The list is open exactly when
// `dropPanel.visible` is true; hiding and showing the drop-down (as a tab
// page does) leaves it open or closed as it was.
//
// An empty data list selects nothing: built empty, the selection is null
// and the header empty; given to setData, the previous selection stays.
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUIGroup.h"
#include "pixie/ui/StrNameLabel.h"
#include "runtime/Callback.h"
#include "source/PxUIDropDownHeader.h"
#include "source/PxUIDropDownMenuDropDirection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>


class PxUIDropDownMenuCustom : public PxUIGroup {
    PX_CLASS(PxUIDropDownMenuCustom, PxUIGroup)
public:
    using Entries = std::vector<rt::Ref<StrNameLabel>>;
    static std::string CLICK_EVENT;
    static constexpr double PARKED_Y = -99999;

    explicit PxUIDropDownMenuCustom(double x = 0, double y = 0, const Entries& dataList = {},
                                    rt::Callback<void(const std::string&)> callback = nullptr,
                                    rt::Ref<PxUIDropDownHeader> header = nullptr,
                                    rt::Ref<PxUI9SliceSprite> dropPanel = nullptr,
                                    const std::vector<rt::Ref<PxUIButton>>& buttonList = {});

    // One entry per text: the label is the text; the id the text, or with
    // indexIds the entry's index written out ("0", "1", ...).
    static Entries makeStrIdLabelArray(const std::vector<std::string>& list, bool indexIds = false);

    // --- fields, in the order scripts list them -----------------------------------
    bool skipButtonUpdate = false;
    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    int32_t currentScroll = 0;
    bool canScroll = true;
    rt::Ref<PxUIDropDownHeader> header;
    std::vector<rt::Ref<PxUIButton>> list;
    rt::Ref<PxUI9SliceSprite> dropPanel;
    rt::Ref<rt::Array> params;
    PxUIDropDownMenuDropDirection dropDirection = PxUIDropDownMenuDropDirection::Down;
    rt::Callback<void(const std::string&)> callback;

    // --- selection ------------------------------------------------------------------
    void setData(const Entries& dataList);
    void selectSomething(const std::string& id, const std::string& label);
    std::optional<std::string> get_selectedId() const { return _selectedId; }
    std::optional<std::string> get_selectedLabel() const { return _selectedLabel; }
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);

    // --- the list -------------------------------------------------------------------
    void showList(bool b);
    bool isOpen() const;
    void onDropdown();
    void onClickItem(int32_t i);
    PxUIButton* getBtnById(const std::string& id) const;
    PxUIButton* getBtnByIndex(int32_t index) const;
    void changeLabelById(const std::string& id, const std::string& label);
    void changeLabelByIndex(int32_t index, const std::string& label);
    double getPanelHeight() const;
    bool exceedsHeight() const;
    bool dropsUp() const;
    void updateButtonPositions();

    PxUIDropDownMenuDropDirection set_dropDirection(PxUIDropDownMenuDropDirection value);
    rt::Ref<rt::Array> set_params(const rt::Ref<rt::Array>& value) { return params = value; }
    bool set_skipButtonUpdate(bool value);

    // --- overrides ------------------------------------------------------------------
    void destroy() override;
    void update(double elapsed) override;
    bool set_visible(bool value) override;

private:
    rt::Ref<PxUIButton> makeListButton(int32_t i, const std::string& label, const std::string& id);
    double rowHeight() const;
    double rowWidth() const;
};
