#pragma once
// A stage prop: a still image, or a Sparrow atlas animation whose first
// named animation is its idle, replayed by dance(). Each prop has its own
// scroll factors. A still prop is never updated, only drawn.
#include "pixie/PxSprite.h"

#include <optional>
#include <string>
#include <vector>

class BGSprite : public PxSprite {
    PX_CLASS(BGSprite, PxSprite)
public:
    // Each name in `animations` is both the animation's name and its atlas
    // prefix, 24 frames a second.
    explicit BGSprite(const std::optional<std::string>& image = std::nullopt, double x = 0, double y = 0,
                      double scrollX = 1, double scrollY = 1,
                      const std::optional<std::vector<std::string>>& animations = std::nullopt, bool loop = false);

    std::optional<std::string> idleAnim;

    void dance(bool force = false);
};
