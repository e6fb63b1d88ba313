/*
 * Draws one row as a background bitmap with a text label above it. The two background images are
 * shared between rows, and selecting a row just swaps which of them its bitmap shows. The
 * constructor makes the images before using one, and starts with the normal one to match selected
 * being false.
 */
#include "pixie/system/debug/completion/CompletionListEntry.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/text/TextField.h"

rt::Ref<platform::BitmapData> CompletionListEntry::normalBitmapData;
rt::Ref<platform::BitmapData> CompletionListEntry::highlightBitmapData;

CompletionListEntry::CompletionListEntry() {
    initBitmapDatas();
    background = rt::make<platform::Bitmap>(normalBitmapData);
    addChild(background);
    label = DebuggerUtil::createTextField(GUTTER);
    addChild(label);
}

CompletionListEntry::~CompletionListEntry() = default;

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData) normalBitmapData = rt::make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = rt::make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& text) {
    label->setText(text);
    // A text wider than 150 fixes the field at that width. Nothing in this class turns automatic
    // sizing back on, so the row keeps the fixed width for later items.
    if (label->width() > WIDTH) {
        label->setAutoSize(platform::TextFieldAutoSize::NONE);
        label->setWidth(WIDTH);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    // The list clears each row at every refresh, so rows that are not highlighted return here
    // without touching the bitmap.
    if (value == selected) return value;
    background->setBitmapData(value ? highlightBitmapData : normalBitmapData);
    return selected = value;
}

PX_REGISTER(CompletionListEntry, "pixie.system.debug.completion.CompletionListEntry") {
    r.property("selected", &CompletionListEntry::selected, nullptr, &CompletionListEntry::set_selected);
    r.field("background", &CompletionListEntry::background);
    r.field("label", &CompletionListEntry::label);
    r.staticField("normalBitmapData", &CompletionListEntry::normalBitmapData);
    r.staticField("highlightBitmapData", &CompletionListEntry::highlightBitmapData);
    r.staticMethod("initBitmapDatas", &CompletionListEntry::initBitmapDatas);
    r.method("setItem", &CompletionListEntry::setItem);
}
