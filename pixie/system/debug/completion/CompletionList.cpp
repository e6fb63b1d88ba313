/*
 * Turns a list of candidate texts into filtered, ranked and scrollable rows. show stores the
 * candidates and sets the filter; a changed filter runs filterItems and sortItems, and setItems
 * then resets the selection and the window of visible rows. The arrow keys go through
 * updateIndices instead, which moves indices and leaves the items alone. Both paths end in
 * updateEntries, which redraws labels, highlight and scroll bar from the indices, so these have to
 * be settled before it runs.
 */
#include "pixie/system/debug/completion/CompletionList.h"

#include "pixie/PxG.h"
#include "pixie/system/debug/completion/CompletionListEntry.h"
#include "pixie/system/debug/completion/CompletionListScrollBar.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

namespace {
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kUp = 38;
constexpr int kDown = 40;
} // namespace

CompletionList::CompletionList(int rows) {
    setVisible(false);
    // Taken from the parameter because rows() counts the entries, which are made further down. The
    // index is inclusive: 10 rows show 0 to 9.
    upperVisibleIndex = rows - 1;
    // Has to be known before createScrollBar, which gives the bar this height.
    actualHeight = rows * CompletionListEntry::HEIGHT;
    createPopupEntries(rows);
    createScrollBar();
    updateSelectedItem();
    if (platform::Stage* stage = PxG::get_stage()) {
        stage_ = stage;
        // Weak, so the stage's listener does not keep the list alive.
        rt::Weak<CompletionList> self(this);
        keyListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [self](platform::Event& e) {
            auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
            if (rt::Ref<CompletionList> list = self.lock(); list && key) list->onKeyDown(*key);
        });
    }
}

CompletionList::~CompletionList() {
    if (platform::Stage* stage = stage_.get(); stage && keyListener_) stage->removeEventListener(keyListener_);
}

void CompletionList::show(double x, const std::vector<std::string>& candidates) {
    originalItems = candidates;
    setVisible(true);
    setX(x);
    // None and empty text compare as different filters, so after a close that left none this call
    // filters the new candidates instead of returning early.
    set_filter(std::string());
    updateEntries();
}

// With 10 rows the list is 200 high, so setY(300) puts its top at 100.
void CompletionList::setY(double y) { platform::Sprite::setY(y - actualHeight); }

void CompletionList::close() {
    // Closing clears the filter, which filters again; with no candidates at
    // all that finds nothing and would close again, and again, without end.
    if (closing_) return;
    closing_ = true;
    setVisible(false);
    // Unless the filter is none already, this puts all candidates back into items and the
    // selection back to 0.
    set_filter(std::nullopt);
    closing_ = false;
    if (closed) closed();
}

CompletionList::Item CompletionList::set_filter(const Item& value) {
    if (value == filter) return value;
    setItems(filterItems(value));
    // Stored after setItems, so a close started in there still compares with the previous filter,
    // and the none it sets is then replaced by this value.
    filter = value;
    return value;
}

void CompletionList::setItems(const std::optional<std::vector<std::string>>& list) {
    if (!list) return;
    // Copied first: closing filters again and may replace what list refers to.
    std::vector<std::string> next = *list;
    // close may refill items with all candidates, so the empty list is stored after it.
    if (next.empty()) close();
    items = std::move(next);
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = rows() - 1;
    updateEntries();
}

std::vector<std::string> CompletionList::filterItems(const Item& value) {
    const std::string f = rt::toLower(value.value_or(std::string()));
    std::vector<std::string> kept;
    for (const std::string& item : originalItems)
        if (rt::contains(rt::toLower(item), f)) kept.push_back(item);
    // The ranking gets the text as typed; lower case is used just for deciding what to keep.
    return sortItems(value.value_or(std::string()), std::move(kept));
}

std::vector<std::string> CompletionList::sortItems(const std::string& f, std::vector<std::string> list) {
    if (f.empty()) return list;
    // A negative result puts a first. The score decides, then the length: for "x" the order is
    // "x", "xy", "_x", "max". Full ties stay in candidate order because the sort is stable.
    rt::stableSort(list, [&f](const std::string& a, const std::string& b) {
        const int sa = startsWithExt(a, f);
        const int sb = startsWithExt(b, f);
        if (sa > sb) return -sa;
        if (sb > sa) return sb;
        return static_cast<int>(a.size()) - static_cast<int>(b.size());
    });
    return list;
}

int CompletionList::startsWithExt(const std::string& text, const std::string& start) {
    if (rt::startsWith(text, start)) return 2;
    // Built once, since sorting may come here twice for each comparison.
    static rt::Regex leadingUnderscores("^[_]+");
    if (rt::startsWith(leadingUnderscores.replace(text, ""), start)) return 1;
    return 0;
}

int CompletionList::bound(int index) const {
    // As the engine's bound: the lower limit first, so no items gives -1.
    const int last = static_cast<int>(items.size()) - 1;
    const int low = index < 0 ? 0 : index;
    return low > last ? last : low;
}

// The window follows only when the selection leaves it. With 3 rows over 5 items, showing 0 to 2
// with 2 selected, a step of 1 selects 3 and shows 1 to 3.
void CompletionList::updateIndices(int step) {
    selectedIndex = bound(selectedIndex + step);
    if (selectedIndex >= lowerVisibleIndex && selectedIndex <= upperVisibleIndex) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + step);
    upperVisibleIndex = bound(upperVisibleIndex + step);
    // At either end bound may have cut one index and not the other, so the far edge is worked out
    // again from rows().
    if (lowerVisibleIndex == 0) upperVisibleIndex = rows() - 1;
    else if (upperVisibleIndex == static_cast<int>(items.size()) - 1)
        lowerVisibleIndex = static_cast<int>(items.size()) - rows();
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, static_cast<int>(items.size()), rows());
}

void CompletionList::updateLabels() {
    // Rows past the last item get empty text, so a shorter list leaves no old labels behind.
    for (int i = 0; i < rows(); ++i) entries[size_t(i)]->setItem(itemAt(lowerVisibleIndex + i).value_or(std::string()));
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries) entry->set_selected(false);
    const int row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < rows()) entries[size_t(row)]->set_selected(true);
    // Called at each refresh, even if the selection has not moved; with no items it passes none.
    if (selectionChanged) selectionChanged(itemAt(selectedIndex));
}

void CompletionList::createPopupEntries(int count) {
    for (int i = 0; i < count; ++i) {
        auto entry = rt::make<CompletionListEntry>();
        entry->platform::DisplayObject::setY(i * CompletionListEntry::HEIGHT);
        addChild(entry);
        entries.push_back(entry);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = rt::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

void CompletionList::onKeyDown(const platform::KeyboardEvent& event) {
    // The listener stays on the stage while the list is hidden, so keys have to be ignored here.
    if (!visible()) return;
    switch (event.keyCode) {
    case kEnter:
        // Reported before close, which can filter again and reset selectedIndex.
        if (completed) completed(itemAt(selectedIndex));
        close();
        break;
    case kEscape: close(); break;
    case kUp:
        updateIndices(-1);
        updateEntries();
        break;
    case kDown:
        updateIndices(1);
        updateEntries();
        break;
    default: updateEntries(); break;
    }
}

CompletionList::Item CompletionList::itemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return std::nullopt;
    return items[size_t(index)];
}

PX_REGISTER(CompletionList, "pixie.system.debug.completion.CompletionList") {
    using L = CompletionList;
    r.field("completed", &L::completed);
    r.field("selectionChanged", &L::selectionChanged);
    r.field("closed", &L::closed);
    r.property("filter", &L::filter, nullptr, &L::set_filter);
    r.field("items", &L::items);
    r.field("originalItems", &L::originalItems);
    r.field("selectedIndex", &L::selectedIndex);
    r.field("lowerVisibleIndex", &L::lowerVisibleIndex);
    r.field("upperVisibleIndex", &L::upperVisibleIndex);
    r.field("scrollBar", &L::scrollBar);
    r.field("actualHeight", &L::actualHeight);
    r.method("show", &L::show);
    r.method("setY", &L::setY);
    r.method("close", &L::close);
    r.method("setItems", &L::setItems);
    r.method("filterItems", &L::filterItems);
    r.method("sortItems", &L::sortItems);
    r.staticMethod("startsWithExt", &L::startsWithExt);
    r.method("bound", &L::bound);
    r.method("updateIndices", &L::updateIndices);
    r.method("updateEntries", &L::updateEntries);
    r.method("updateLabels", &L::updateLabels);
    r.method("updateSelectedItem", &L::updateSelectedItem);
    r.method("createPopupEntries", &L::createPopupEntries);
    r.method("createScrollBar", &L::createScrollBar);
    r.constructor<int>({rt::Dynamic(0)});
}
