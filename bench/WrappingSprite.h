#pragma once
// A sprite that leaves the 1280x720 view comes back on the other side, so a
// moving scene keeps all its sprites in the world.
#include "pixie/PxSprite.h"

namespace bench {
struct WrappingSprite : PxSprite {
    using PxSprite::PxSprite;
    void update(double elapsed) override {
        PxSprite::update(elapsed);
        if (x > 1280) set_x(x - 1312);
        else if (x < -32) set_x(x + 1312);
        if (y > 720) set_y(y - 752);
        else if (y < -32) set_y(y + 752);
    }
};
} // namespace bench
