/*
 * Shows a frame rate and memory readout as a text field. Each stage frame event is turned into a
 * millisecond step for `enterFrame`, which keeps a one-second window of frame times and derives
 * the rate from its length. Text and colour are rebuilt when that length differs from the previous
 * frame's.
 */
#include "source/openfl/display/FPS.h"

#include "pixie/math/PxMath.h"
#include "platform/app/Clock.h"
#include "platform/system/Memory.h"
#include "platform/text/EngineFonts.h"
#include "runtime/Num.h"
#include "source/ClientPrefs.h"

#include <cmath>

FPS::FPS(double x, double y, int32_t color) : totalMemory([] { return double(platform::totalMemory()); }) {
    setX(x);
    setY(y);
    currentFPS = 0;
    selectable = false;
    // Any sans-serif face at 14 px serves; the engine carries one.
    setDefaultTextFormat(platform::TextFormat(std::string(platform::engine_fonts::kSansFamily), 14.0,
                                              uint32_t(color) & 0xFFFFFFu));
    // The alpha is forced to opaque, so a plain RGB argument, such as the default 0, gives
    // 0xFF000000.
    textColor_ = 0xFF000000u | (uint32_t(color) & 0xFFFFFFu);
    setAutoSize(platform::TextFieldAutoSize::LEFT);
    multiline = true;
    setText("FPS: ");
    cacheCount = 0;
    currentTime = 0;
    times = rt::make<rt::Array>();
    // The display kit hands every object its frame step; here the stage's
    // frame event stands in, timed by the platform clock.
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) {
        const int now = platform::getTimer();
        // The first event has no earlier reading to subtract, so it counts as a step of 0.
        const int delta = timing_ ? now - lastTimer_ : 0;
        lastTimer_ = now;
        timing_ = true;
        enterFrame(delta);
    });
}

FPS::~FPS() = default;

void FPS::setTextColor(uint32_t argb) {
    textColor_ = argb;
    platform::TextFormat format = defaultTextFormat();
    format.color = argb & 0xFFFFFFu;
    setDefaultTextFormat(format);
    // The default format covers text set later; characters already in the field need the colour
    // applied to them.
    platform::TextFormat colorOnly;
    colorOnly.color = argb & 0xFFFFFFu;
    setTextFormat(colorOnly);
}

void FPS::enterFrame(int32_t deltaTime) {
    currentTime += deltaTime;
    std::vector<rt::Dynamic>& list = times->items;
    list.emplace_back(currentTime);
    // Oldest first, so the stale entries sit at the front; the list keeps
    // its storage, so a steady count allocates nothing.
    size_t stale = 0;
    while (stale < list.size() && list[stale].asFloat() < currentTime - 1000) ++stale;
    // An entry exactly 1000 ms old stays. The one just added is never stale, so the list keeps at
    // least one.
    if (stale) list.erase(list.begin(), list.begin() + std::ptrdiff_t(stale));

    const int32_t currentCount = int32_t(list.size());
    // Averages this frame's count with the last one, halves rounding up: 60 and 61 give 61.
    currentFPS = int32_t(std::floor((currentCount + cacheCount) * 0.5 + 0.5));
    if (currentFPS > ClientPrefs::framerate) currentFPS = ClientPrefs::framerate;

    if (currentCount != cacheCount) {
        std::string shown = "FPS: " + std::to_string(currentFPS);
        const double memoryMegas = std::fabs(PxMath::roundDecimal(totalMemory() / 1000000, 1));
        shown += "\nMemory: " + rt::numberToString(memoryMegas) + " MB";
        uint32_t color = 0xFFFFFFFFu;
        // Red at half the frame cap or below: with a cap of 60, from 30 down.
        if (memoryMegas > 3000 || ClientPrefs::framerate * 0.5 >= currentFPS) color = 0xFFFF0000u;
        shown += "\n";
        setText(shown);
        setTextColor(color);
    }
    // Stored last, since the average and the change test above need the previous count.
    cacheCount = currentCount;
}

PX_REGISTER(FPS, "openfl.display.FPS") {
    r.field("currentFPS", &FPS::currentFPS);
    r.field("cacheCount", &FPS::cacheCount);
    r.field("currentTime", &FPS::currentTime);
    r.field("times", &FPS::times);
    r.method("__enterFrame", &FPS::enterFrame);
    r.constructor<double, double, int32_t>({rt::Dynamic(10), rt::Dynamic(10), rt::Dynamic(0)});
}
