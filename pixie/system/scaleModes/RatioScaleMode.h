#pragma once
// Keeps the game's aspect ratio: fits the whole game inside the window
// (margins), or with fillScreen covers the whole window (cropping; the
// offset then goes negative).
#include "pixie/system/scaleModes/BaseScaleMode.h"

class RatioScaleMode : public BaseScaleMode {
    PX_CLASS(RatioScaleMode, BaseScaleMode)
public:
    explicit RatioScaleMode(bool fillScreen = false);
    explicit RatioScaleMode(rt::EmptyInit e) : BaseScaleMode(e) {}

    bool fillScreen = false;

    void updateGameSize(int width, int height) override;
};
