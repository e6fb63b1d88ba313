#pragma once
// The scene of the sprite frame benchmarks: sprites spread over the
// 1280x720 view, each moving and turning at its own speed and coming back
// on the other side when it leaves, so all of them stay in the world.
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "platform/bitmap/BitmapData.h"

#include <initializer_list>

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

inline double speedX(int i) { return (i % 7) * 10 - 30; }
inline double speedY(int i) { return (i % 5) * 10 - 20; }
inline double turn(int i) { return 45 + i % 90; }

// The scene's i-th sprite, in its place, moving and turning.
inline rt::Ref<WrappingSprite> movingSprite(int i) {
    auto s = rt::make<WrappingSprite>((i * 37) % 1248, (i * 53) % 688);
    s->velocity->set(speedX(i), speedY(i));
    s->angularVelocity = turn(i);
    return s;
}

// Four 32-pixel frames of `strip` played in a loop, the i-th sprite
// starting at its own frame.
inline void spin(PxSprite& s, const rt::Ref<platform::BitmapData>& strip, int i) {
    s.loadGraphic(rt::Dynamic(strip), true);
    s.animation->add("spin", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{0, 1, 2, 3}), 24);
    s.animation->play("spin", false, false, i % 4);
}

} // namespace bench
