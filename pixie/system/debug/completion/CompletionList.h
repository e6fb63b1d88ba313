#pragma once
// The debugger console's pop-up of suggestions: a fixed number of rows
// showing the candidates that contain the typed fragment, best matches
// first (those starting with it, then those starting with it after leading
// underscores, then the shortest). The arrow keys move the highlight and
// scroll, ENTER reports the highlighted item, ESCAPE closes. It listens to
// the stage's key presses from its construction on.
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class KeyboardEvent;
class Stage;
} // namespace platform
class CompletionListEntry;
class CompletionListScrollBar;

class CompletionList : public platform::Sprite {
    PX_CLASS(CompletionList, platform::Sprite)
public:
    using Item = std::optional<std::string>;

    explicit CompletionList(int rows = 0);
    ~CompletionList() override;

    rt::Callback<void(Item)> completed;        // the chosen item, on ENTER
    rt::Callback<void(Item)> selectionChanged; // the highlighted item, at each refresh
    rt::Callback<void()> closed;
    Item filter;
    std::vector<std::string> items; // filtered and ranked, as shown
    std::vector<rt::Ref<CompletionListEntry>> entries;
    std::vector<std::string> originalItems;
    int selectedIndex = 0;
    int lowerVisibleIndex = 0;
    int upperVisibleIndex = 0;
    rt::Ref<CompletionListScrollBar> scrollBar;
    int actualHeight = 0;

    // Opens at stage x over these candidates.
    void show(double x, const std::vector<std::string>& candidates);
    // Puts the list's bottom edge at y (hides the display object's setY).
    void setY(double y);
    void close();
    Item set_filter(const Item& value);
    // None changes nothing; an empty list closes the list first.
    void setItems(const std::optional<std::vector<std::string>>& list);
    std::vector<std::string> filterItems(const Item& filter);
    std::vector<std::string> sortItems(const std::string& filter, std::vector<std::string> list);
    // 2: text starts with start; 1: it does after its leading underscores; else 0.
    static int startsWithExt(const std::string& text, const std::string& start);
    int bound(int index) const;
    void updateIndices(int step);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void createPopupEntries(int count);
    void createScrollBar();
    void onKeyDown(const platform::KeyboardEvent& event);

private:
    int rows() const { return static_cast<int>(entries.size()); }
    Item itemAt(int index) const;

    bool closing_ = false;
    rt::Weak<platform::Stage> stage_;
    platform::ListenerId keyListener_ = 0;
};
