#pragma once
// A plain text in a chosen font that follows a sprite of the heads-up
// display, optionally centred on it along either axis (a centred axis
// ignores its offset).
#include "pixie/text/PxText.h"

#include <string>

class TrackerPxText : public PxText {
    PX_CLASS(TrackerPxText, PxText)
public:
    // The font is looked for in the mods' fonts folders, then in
    // "assets/fonts/".
    explicit TrackerPxText(const std::string& text, double offsetX = 0, double offsetY = 0, int32_t size = 32,
                           const std::string& alignment = "left", const std::string& font = "Pellu64.ttf");

    bool centerX = false;
    bool centerY = false;
    double offset_x = 0;
    double offset_y = 0;
    rt::Ref<PxSprite> sprTracker;

    void update(double elapsed) override;
};
