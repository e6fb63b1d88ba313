#pragma once
// One row of the completion list: a 150 × 20 background, lighter when the
// row is highlighted, and the item's text, cut to the row's width.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
class TextField;
} // namespace platform

class CompletionListEntry : public platform::Sprite {
    PX_CLASS(CompletionListEntry, platform::Sprite)
public:
    static constexpr int WIDTH = 150;
    static constexpr int HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int GUTTER = 4;
    // Shared by every row, made on first use.
    static rt::Ref<platform::BitmapData> normalBitmapData;
    static rt::Ref<platform::BitmapData> highlightBitmapData;

    CompletionListEntry();
    ~CompletionListEntry() override;

    bool selected = false;
    rt::Ref<platform::Bitmap> background;
    rt::Ref<platform::TextField> label;

    static void initBitmapDatas();
    void setItem(const std::string& text);
    bool set_selected(bool value);
};
