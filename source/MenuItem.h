#pragma once
// One week's title picture in the story menu's list ("storymenu/<week>").
// It glides towards its row (targetY × 120 + 480) and, once chosen, blinks
// between white and cyan for as long as it lives.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <optional>
#include <string>

class MenuItem : public PxSprite {
    PX_CLASS(MenuItem, PxSprite)
public:
    // A null week name counts as empty.
    MenuItem(double x, double y, const std::optional<std::string>& weekName = std::string());

    // Row index the item glides to; the list sets it relative to the
    // highlighted week.
    double targetY = 0;
    // Frames counted since blinking started.
    int32_t flashingInt = 0;
    bool isFlashing = false;
    // Length of one blink cycle in frames: the frame rate over ten at
    // construction (6 at 60 updates a second), never below 2 so that both
    // colours always show.
    int32_t fakeFramerate = 6;

    void startFlashing();
    void update(double elapsed) override;

    // The colour of the item `flashingInt` frames into blinking.
    static uint32_t blinkColor(int32_t flashingInt, int32_t fakeFramerate);
};
