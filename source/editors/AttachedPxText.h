#pragma once
// A text label that sticks to a sprite: after its own update it moves to
// the tracked sprite's position plus (xAdd, yAdd) and takes its angle and
// alpha. The chart editor prints note types and event summaries with it.
#include "pixie/text/PxText.h"

#include <optional>
#include <string>

class PxSprite;

class AttachedPxText : public PxText {
    PX_CLASS(AttachedPxText, PxText)
public:
    explicit AttachedPxText(double x = 0, double y = 0, double fieldWidth = 0,
                            const std::optional<std::string>& text = std::nullopt, int32_t size = 8,
                            bool embeddedFont = true);

    // Null leaves the label where it is.
    rt::Ref<PxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;

    void update(double elapsed) override;
};
