/*
 * Draws a bar whose handle is sized and placed in proportion to the rows in view.
 */
#include "pixie/system/debug/completion/CompletionListScrollBar.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"

#include <algorithm>

CompletionListScrollBar::CompletionListScrollBar(int x, int y, int width, int height) : barHeight_(height) {
    setX(x);
    setY(y);
    if (width > 0 && height > 0) addChild(rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(width, height, true, BG_COLOR)));
    // Made even for a bar without width, then with no image, because updateHandle uses the handle
    // unchecked.
    handle = rt::make<platform::Bitmap>(width > 0 ? rt::make<platform::BitmapData>(width, 1, true, HANDLE_COLOR) : nullptr);
    addChild(handle);
}

CompletionListScrollBar::~CompletionListScrollBar() = default;

void CompletionListScrollBar::updateHandle(int lowerVisibleIndex, int itemCount, int entryCount) {
    const double h = barHeight_;
    // With no items the whole bar is in view (and nothing is divided by zero).
    const double perItem = itemCount > 0 ? h / itemCount : h;
    // The image is one pixel high, so the scale is the height in pixels. A 200 high bar with 40
    // items, 10 rows and first row 5 gives 5 per item, a handle of 50 and a top of 25.
    handle->setScaleY(std::min(perItem * entryCount, h));
    const double handleHeight = handle->scaleY();
    const double top = itemCount > 0 ? perItem * lowerVisibleIndex : 0;
    // The inner max keeps the upper limit from falling below 0, as std::clamp requires.
    handle->setY(std::clamp(top, 0.0, std::max(0.0, h - handleHeight)));
}

PX_REGISTER(CompletionListScrollBar, "pixie.system.debug.completion.CompletionListScrollBar") {
    r.field("handle", &CompletionListScrollBar::handle);
    r.method("updateHandle", &CompletionListScrollBar::updateHandle);
    r.constructor<int, int, int, int>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
