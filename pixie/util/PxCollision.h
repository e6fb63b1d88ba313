#pragma once
// Stand-in for the collision helpers, with just the pixel-exact overlap test
// of two sprites that PxG.pixelPerfectOverlap passes through; the point
// test, camera walls and rectangle entry points come with the full class.
#include "runtime/Reflect.h"

#include <cstdint>

class PxSprite;
class PxCamera;

class PxCollision : public rt::Object {
    PX_CLASS(PxCollision, rt::Object)
public:
    // True when some pixel where the two sprites' screen bounds overlap is
    // at least as opaque as the tolerance (0..255) in both sprites' current
    // frames. Turned or scaled sprites are drawn turned and scaled first.
    // The camera defaults to PxG.camera. Null sprites throw.
    static bool pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance = 1,
                                  PxCamera* camera = nullptr);

private:
    PxCollision() = default;
};
