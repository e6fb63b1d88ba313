#include "pixie/system/debug/completion/CompletionListEntry.h"

#include "pixie/system/PxAssets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

rt::Ref<platform::BitmapData> CompletionListEntry::normalBitmapData;
rt::Ref<platform::BitmapData> CompletionListEntry::highlightBitmapData;

namespace {
// A debugger text field: one line, the debugger font in white at size 12,
// not selectable, sized to its text.
rt::Ref<platform::TextField> debuggerTextField() {
    auto field = rt::make<platform::TextField>();
    field->multiline = false;
    field->setWordWrap(false);
    field->embedFonts = true;
    field->selectable = false;
    field->setDefaultTextFormat(platform::TextFormat(std::string(PxAssets::FONT_DEBUGGER), 12.0, 0xFFFFFFu));
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    return field;
}
} // namespace

CompletionListEntry::CompletionListEntry() {
    initBitmapDatas();
    background = rt::make<platform::Bitmap>(normalBitmapData);
    addChild(background);
    label = debuggerTextField();
    label->setX(GUTTER);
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
    if (label->width() > WIDTH) {
        label->setAutoSize(platform::TextFieldAutoSize::NONE);
        label->setWidth(WIDTH);
    }
}

bool CompletionListEntry::set_selected(bool value) {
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
