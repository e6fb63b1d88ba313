#pragma once
// The frame-rate and memory counter: a text field in the top-left corner
// showing the frames of the last second and the memory in use, white, or
// red when the game runs at half its cap or less or holds over 3000 MB.
// The text changes only on frames where the count changes.
#include "platform/text/TextField.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <functional>

class FPS : public platform::TextField {
    PX_CLASS(FPS, platform::TextField)
public:
    explicit FPS(double x = 10, double y = 10, int32_t color = 0x000000);
    ~FPS() override;

    int32_t currentFPS = 0;
    int32_t cacheCount = 0;
    double currentTime = 0;  // ms summed from every frame's step
    // currentTime of the frames of the last second, oldest first.
    rt::Ref<rt::Array> times;

    // Counts one frame of deltaTime ms; called every frame while on a stage.
    void enterFrame(int32_t deltaTime);

    uint32_t textColor() const { return textColor_; }
    void setTextColor(uint32_t argb);

    // Where the memory figure comes from (bytes; the allocator unless a
    // test replaces it).
    std::function<double()> totalMemory;

private:
    platform::ListenerId frameListener_ = 0;
    int lastTimer_ = 0;
    bool timing_ = false;
    uint32_t textColor_ = 0;
};
