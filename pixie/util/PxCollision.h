#pragma once
// Collision helpers: pixel-exact overlap of two sprites on screen and of a
// point with a sprite, a ring of solid walls around a camera, and where a
// line segment enters or leaves a rectangle. Static only.
//
// pixelPerfectCheck reuses the static work objects below on every call, so
// it is not reentrant (main thread only, like the rest of the engine).
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxBasePoint.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxCamera;
class PxMatrix;
class PxRect;
class PxSprite;
class PxTileblock;

class PxCollision : public rt::Object {
    PX_CLASS(PxCollision, rt::Object)
public:
    using PointRef = rt::Ref<PxBasePoint>;
    using PointArg = const rt::Ref<PxBasePoint>&;
    using RectArg = const rt::Ref<PxRect>&;

    // The two sprites' screen bounds, then the overlap's place inside each
    // one's test bitmap.
    static rt::Ref<PxRect> boundsA, boundsB;
    static rt::Ref<PxRect> intersect;
    // Translations from each sprite's bounds to the overlap.
    static rt::Ref<PxMatrix> matrixA, matrixB;
    // How a turned or scaled frame is drawn into its test bitmap.
    static rt::Ref<PxMatrix> testMatrix;

    // True when some pixel where the two sprites' screen bounds overlap is
    // at least as opaque as the tolerance (0..255) in both sprites' current
    // frames; a tolerance of 0 or less makes any overlap of a pixel or more
    // a hit. Turned or scaled sprites are drawn turned and scaled first,
    // into bitmaps borrowed from PxBitmapDataPool. The camera defaults to
    // PxG.camera. Null sprites throw.
    static bool pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance = 1,
                                  PxCamera* camera = nullptr);
    // Whether the world point lies on the target's hitbox (edges included)
    // over a frame pixel at least as opaque as the tolerance; the sprite's
    // alpha counts in tile rendering. Camera, scale and turn play no part.
    static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t alphaTolerance = 1);
    // Four solid blocks (left, right, top, bottom) just outside the
    // camera's view or just inside it, in a new group the caller owns;
    // optionally PxG.worldBounds becomes the area they enclose. Throws for a
    // null camera, a thickness below 1 or a camera not higher than twice
    // the thickness.
    static rt::Ref<PxTypedGroup<PxTileblock>> createCameraWall(PxCamera* camera, bool placeOutside,
                                                               int32_t thickness, bool adjustWorldBounds = false);
    // Where the segment from start to end first touches the rectangle (the
    // start when it is inside, edges included), written into result (a new
    // pooled point without one); null when it misses. Weak arguments are
    // given back. Null rectangle or points throw.
    static PointRef calcRectEntry(RectArg rect, PointArg start, PointArg end, PointArg result = nullptr);
    // Where the segment last touches the rectangle: the entry of the
    // reversed segment.
    static PointRef calcRectExit(RectArg rect, PointArg start, PointArg end, PointArg result = nullptr);

private:
    PxCollision() = default;
};
