/*
 * Tests what touches what, and builds camera walls. The sprite test narrows in steps: screen
 * bounds, their overlap, then the frames' alpha inside it, with turned or scaled frames first
 * redrawn into pooled canvases. Its static rectangles change meaning halfway, from screen bounds
 * to offsets inside a test bitmap, so the order of the steps is fixed. The segment and wall calls
 * use none of these work objects, though the wall call can set the engine's world bounds.
 */
#include "pixie/util/PxCollision.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxRect.h"
#include "pixie/tile/PxTileblock.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxColor.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <cmath>

rt::Ref<PxRect> PxCollision::boundsA = rt::make<PxRect>();
rt::Ref<PxRect> PxCollision::boundsB = rt::make<PxRect>();
rt::Ref<PxRect> PxCollision::intersect = rt::make<PxRect>();
rt::Ref<PxMatrix> PxCollision::matrixA = rt::make<PxMatrix>();
rt::Ref<PxMatrix> PxCollision::matrixB = rt::make<PxMatrix>();
rt::Ref<PxMatrix> PxCollision::testMatrix = rt::make<PxMatrix>();

namespace {
using BitmapRef = rt::Ref<platform::BitmapData>;

// The sprite's frame as it appears on screen, scaled then turned about its
// origin (the order sprites are drawn in), in a pooled canvas the size of
// its screen bounds. The screen bounds are the box of the drawn frame, so
// the frame's transformed box goes to the canvas's corner; for an origin
// at the frame's centre that is the same as centring the origin.
BitmapRef transformed(const PxSprite& sprite, const platform::BitmapData& pixels, const PxRect& bounds) {
    PxMatrix& m = *PxCollision::testMatrix;
    m.identity();
    m.translate(-sprite.origin->x(), -sprite.origin->y());
    m.scale(sprite.scale->x(), sprite.scale->y());
    m.rotate(PxAngle::asRadians(sprite.angle));
    // The box tells where the frame lands around its origin. A 10x20 frame with origin (5, 10)
    // turned by 90 degrees lands at (-10, -5), 20 by 10, so it is moved by (10, 5) to the canvas's
    // corner.
    const platform::Rectangle box = m.transformRect(pixels.rect());
    m.translate(-box.x, -box.y);
    // Starts transparent, so corners the turned frame does not cover read as alpha 0.
    BitmapRef canvas = PxBitmapDataPool::get(rt::toInt(std::floor(bounds.width)), rt::toInt(std::floor(bounds.height)),
                                             true, PxColor::TRANSPARENT, false);
    canvas->draw(pixels, &m, nullptr, platform::BlendMode::NORMAL, nullptr, false);
    return canvas;
}

int32_t alphaAt(const platform::BitmapData& bitmap, int32_t x, int32_t y) {
    return int32_t(bitmap.getPixel32(x, y) >> 24);
}

// Pixels of the overlap, even ones first and then odd ones, in row order
// across the overlap; the first pixel opaque enough in both ends the scan.
bool anyOpaqueInBoth(const platform::BitmapData& a, const PxRect& inA, const platform::BitmapData& b,
                     const PxRect& inB, int32_t tolerance) {
    const int32_t width = rt::toInt(inA.width);
    const int64_t n = int64_t(width) * rt::toInt(inA.height);
    const int32_t ax = rt::toInt(inA.x), ay = rt::toInt(inA.y), bx = rt::toInt(inB.x), by = rt::toInt(inB.y);
    // In an overlap 3 wide the even pass visits (0,0), (2,0), (1,1) and so on, and the odd pass
    // takes the pixels between.
    for (int64_t first = 0; first < 2; ++first) {
        // The pixel's column and row follow the index by steps of two.
        int32_t px = int32_t(first), py = 0;
        // In an overlap one pixel wide, index 1 is already on the second row. For the same reason
        // the step below wraps in a loop: there, two columns are two rows.
        if (px >= width) px -= width, ++py;
        for (int64_t i = first; i < n; i += 2) {
            if (alphaAt(a, ax + px, ay + py) >= tolerance && alphaAt(b, bx + px, by + py) >= tolerance) return true;
            px += 2;
            while (px >= width) px -= width, ++py;
        }
    }
    return false;
}

// Where the overlap lies inside a sprite's test bitmap.
void placeOverlap(PxMatrix& matrix, PxRect& bounds, const PxRect& overlap, int32_t width, int32_t height) {
    // With bounds at x = 100 and the overlap at 130 the matrix holds -30 and the rectangle's x
    // becomes 30. The screen position and size in bounds are lost, so transformed, which needs the
    // size, must run first.
    matrix.identity();
    matrix.translate(-(overlap.x - bounds.x), -(overlap.y - bounds.y));
    bounds.set(rt::toInt(-matrix.tx), rt::toInt(-matrix.ty), width, height);
}
} // namespace

bool PxCollision::pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t tolerance, PxCamera* camera) {
    if (!contact || !target) throw rt::Error("Null sprite argument");
    // Destroyed sprites have nothing left to test.
    if (!contact->scale || !target->scale) return false;
    // If either sprite is turned or scaled, both are redrawn.
    const bool advanced = contact->angle != 0 || target->angle != 0 || contact->scale->x() != 1 ||
                          contact->scale->y() != 1 || target->scale->x() != 1 || target->scale->y() != 1;
    contact->getScreenBounds(boundsA, camera);
    target->getScreenBounds(boundsB, camera);
    intersect->set(0, 0, 0, 0);
    boundsA->intersection(boundsB, intersect);
    // Less than a pixel: nothing is redrawn.
    if (intersect->width < 1 || intersect->height < 1) return false;

    // Brings both sprites' framePixels up to date before they are read.
    contact->drawFrame();
    target->drawFrame();
    BitmapRef testA = contact->framePixels, testB = target->framePixels;
    if (!testA || !testB) return false;
    if (advanced) {
        testA = transformed(*contact, *testA, *boundsA);
        testB = transformed(*target, *testB, *boundsB);
    }
    const int32_t width = rt::toInt(intersect->width), height = rt::toInt(intersect->height);
    placeOverlap(*matrixA, *boundsA, *intersect, width, height);
    placeOverlap(*matrixB, *boundsB, *intersect, width, height);
    const bool hit = anyOpaqueInBoth(*testA, *boundsA, *testB, *boundsB, tolerance);
    // Just the canvases go back. Without a redraw testA and testB are the sprites' own frame
    // pixels, which must not enter the pool.
    if (advanced) {
        PxBitmapDataPool::put(testA);
        PxBitmapDataPool::put(testB);
    }
    return hit;
}

bool PxCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t tolerance) {
    if (!target) throw rt::Error("Null sprite argument");
    if (!PxMath::pointInCoordinates(pointX, pointY, std::floor(target->x), std::floor(target->y),
                                    rt::toInt(target->width), rt::toInt(target->height)))
        return false;
    if (PxG::renderTile) target->drawFrame();
    const BitmapRef& pixels = target->framePixels;
    // The sprite's unrounded position is used: point 12 on a sprite at 10.5 reads column
    // floor(1.5) = 1. Missing pixels count as alpha 0, which passes for a tolerance of 0 or less.
    int32_t alpha = pixels ? alphaAt(*pixels, rt::toInt(std::floor(pointX - target->x)),
                                     rt::toInt(std::floor(pointY - target->y)))
                           : 0;
    // Frame pixels made with a colour transform already carry the alpha.
    if (PxG::renderTile && !target->useColorTransform) alpha = rt::toInt(alpha * target->alpha);
    return alpha >= tolerance;
}

rt::Ref<PxTypedGroup<PxTileblock>> PxCollision::createCameraWall(PxCamera* camera, bool placeOutside,
                                                                 int32_t t, bool adjustWorldBounds) {
    if (!camera) throw rt::Error("Null camera argument");
    if (t < 1) throw rt::Error("Camera wall thickness must be at least 1");
    const double X = camera->x, Y = camera->y;
    const int32_t W = camera->width, H = camera->height;
    // The side walls are H - 2t high.
    if (H <= 2 * int64_t(t)) throw rt::Error("Camera must be higher than twice the wall thickness");
    auto at = [](double v) { return rt::toInt(std::floor(v)); };
    rt::Ref<PxTileblock> left, right, top, bottom;
    if (placeOutside) {
        left = rt::make<PxTileblock>(at(X - t), at(Y + t), t, H - 2 * t);
        right = rt::make<PxTileblock>(at(X + W), at(Y + t), t, H - 2 * t);
        top = rt::make<PxTileblock>(at(X - t), at(Y - t), W + 2 * t, t);
        bottom = rt::make<PxTileblock>(at(X - t), at(Y + H), W + 2 * t, t);
        // The bounds take in the walls' thickness: a 640x480 camera at the origin with walls of 16
        // gives 672x512 from (-16, -16). They keep fractions of the camera position that the
        // blocks drop.
        if (adjustWorldBounds) PxG::worldBounds->set(X - t, Y - t, W + 2 * t, H + 2 * t);
    } else {
        // For a 640x480 camera at the origin and thickness 16, left is 16x448 at (0, 16), while
        // top and bottom are 640x16 at y = 0 and 464, so the side walls fit between them.
        left = rt::make<PxTileblock>(at(X), at(Y + t), t, H - 2 * t);
        right = rt::make<PxTileblock>(at(X + W - t), at(Y + t), t, H - 2 * t);
        top = rt::make<PxTileblock>(at(X), at(Y), W, t);
        bottom = rt::make<PxTileblock>(at(X), at(Y + H - t), W, t);
        if (adjustWorldBounds) PxG::worldBounds->set(X, Y, W, H);
    }
    auto walls = rt::make<PxTypedGroup<PxTileblock>>();
    walls->add(left);
    walls->add(right);
    walls->add(top);
    walls->add(bottom);
    return walls;
}

// Rules out the plain misses, then works on the line y = m * x + b through both points. On a miss
// result is not touched.
PxCollision::PointRef PxCollision::calcRectEntry(RectArg rect, PointArg start, PointArg end, PointArg result) {
    // Weak arguments must go back on every way out, the throw included; result is not one of them.
    auto release = [&] {
        if (rect) rect->putWeak();
        if (start) start->putWeak();
        if (end) end->putWeak();
    };
    if (!rect || !start || !end) {
        release();
        throw rt::Error("Null rectangle or point argument");
    }
    const double left = rect->x, top = rect->y, width = rect->width, height = rect->height;
    const double right = left + width, bottom = top + height;
    const double sx = start->x(), sy = start->y(), ex = end->x(), ey = end->y();
    // The numbers are copied out first, because a released point or rectangle may be reused by its
    // pool.
    release();

    double x, y;
    if (PxMath::pointInCoordinates(sx, sy, left, top, width, height)) {
        x = sx;
        y = sy;
    } else if ((sy < top && ey < top) || (sy > bottom && ey > bottom) || (sx > right && ex > right) ||
               (sx < left && ex < left)) {
        // Both ends lie beyond the same side. Past this test, a line that crosses the rectangle
        // means the segment does too: points short of the entry lie beyond the side entered, and
        // points past the exit beyond the side left.
        return nullptr;
    } else if (sx == ex) {
        x = sx;
        // The start is outside but its x is within the rectangle, so it lies above or below.
        y = sy < top ? top : bottom;
    } else {
        // A horizontal line (m = 0) never reaches a division: it either
        // misses above or below, or enters through a side.
        const double m = (sy - ey) / (sx - ex), b = sy - m * sx;
        const double leftY = m * left + b, rightY = m * right + b;
        if ((top > leftY && top > rightY) || (leftY > bottom && rightY > bottom)) return nullptr;
        const bool movingRight = ex > sx;
        // A line moving right meets the left side first. From (-2, -6) to (6, 10) against a 10x10
        // rectangle at the origin, m = 2, b = -2 and sideY = -2, above the top, so the entry is on
        // the top edge at x = (0 + 2) / 2 = 1.
        const double sideY = movingRight ? leftY : rightY;
        if (top > sideY) {
            x = (top - b) / m;
            y = top;
        } else if (sideY > bottom) {
            x = (bottom - b) / m;
            y = bottom;
        } else {
            x = movingRight ? left : right;
            y = sideY;
        }
    }
    PointRef entry = result ? result : PxBasePoint::get();
    entry->set_x(x);
    entry->set_y(y);
    return entry;
}

// An end inside the rectangle is itself the exit. calcRectEntry releases the weak arguments, so
// they must not be released here as well.
PxCollision::PointRef PxCollision::calcRectExit(RectArg rect, PointArg start, PointArg end, PointArg result) {
    return calcRectEntry(rect, end, start, result);
}

PX_REGISTER(PxCollision, "pixie.util.PxCollision") {
    using C = PxCollision;
    const rt::Dynamic none, one(1);
    r.staticOnly();
    r.staticField("boundsA", &C::boundsA);
    r.staticField("boundsB", &C::boundsB);
    r.staticField("intersect", &C::intersect);
    r.staticField("matrixA", &C::matrixA);
    r.staticField("matrixB", &C::matrixB);
    r.staticField("testMatrix", &C::testMatrix);
    r.staticMethod("pixelPerfectCheck", &C::pixelPerfectCheck, {one, none});
    r.staticMethod("pixelPerfectPointCheck", &C::pixelPerfectPointCheck, {one});
    r.staticMethod("createCameraWall", &C::createCameraWall, {rt::Dynamic(false)});
    r.staticMethod("calcRectEntry", &C::calcRectEntry, {none});
    r.staticMethod("calcRectExit", &C::calcRectExit, {none});
}
