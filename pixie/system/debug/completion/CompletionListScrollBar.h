#pragma once
// The thin bar beside the completion list: its handle shows which part of
// the items is in view.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <cstdint>

namespace platform {
class Bitmap;
}

class CompletionListScrollBar : public platform::Sprite {
    PX_CLASS(CompletionListScrollBar, platform::Sprite)
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar(int x = 0, int y = 0, int width = 0, int height = 0);
    ~CompletionListScrollBar() override;

    // One pixel high, scaled to the part in view.
    rt::Ref<platform::Bitmap> handle;

    void updateHandle(int lowerVisibleIndex, int itemCount, int entryCount);

private:
    int barHeight_;
};
