#include "pixie/util/PxCollision.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxRect.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <cmath>

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Work objects reused by every check (main thread only).
struct Work {
    rt::Ref<PxRect> boundsA = rt::make<PxRect>();
    rt::Ref<PxRect> boundsB = rt::make<PxRect>();
    rt::Ref<PxRect> intersect = rt::make<PxRect>();
    rt::Ref<PxMatrix> testMatrix = rt::make<PxMatrix>();
};
Work& work() {
    static Work w;
    return w;
}

// The sprite's frame turned and scaled about its origin into a canvas the
// size of its screen bounds, as it appears on screen.
rt::Ref<platform::BitmapData> transformed(const PxSprite& sprite, const platform::BitmapData& pixels,
                                          const PxRect& bounds) {
    PxMatrix& m = *work().testMatrix;
    m.identity();
    m.translate(-sprite.origin->x(), -sprite.origin->y());
    m.rotate(sprite.angle * kDegToRad);
    m.scale(sprite.scale->x(), sprite.scale->y());
    m.translate(bounds.width / 2, bounds.height / 2);
    auto canvas = rt::make<platform::BitmapData>(std::max(1, rt::toInt(std::floor(bounds.width))),
                                                 std::max(1, rt::toInt(std::floor(bounds.height))), true, 0);
    canvas->draw(pixels, &m, nullptr, platform::BlendMode::NORMAL, nullptr, false);
    return canvas;
}

bool opaqueEnough(const platform::BitmapData& bitmap, int32_t x, int32_t y, int32_t tolerance) {
    return int32_t(bitmap.getPixel32(x, y) >> 24) >= tolerance;
}
} // namespace

bool PxCollision::pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t tolerance, PxCamera* camera) {
    if (!contact || !target) throw rt::Error("Null sprite argument");
    // Destroyed sprites have nothing left to test.
    if (!contact->scale || !target->scale) return false;
    const bool advanced = contact->angle != 0 || target->angle != 0 || contact->scale->x() != 1 ||
                          contact->scale->y() != 1 || target->scale->x() != 1 || target->scale->y() != 1;
    Work& w = work();
    contact->getScreenBounds(w.boundsA, camera);
    target->getScreenBounds(w.boundsB, camera);
    w.intersect->set(0, 0, 0, 0);
    w.boundsA->intersection(w.boundsB, w.intersect);
    // Less than a pixel: nothing is redrawn.
    if (w.intersect->width < 1 || w.intersect->height < 1) return false;

    contact->drawFrame();
    target->drawFrame();
    rt::Ref<platform::BitmapData> testA = contact->framePixels, testB = target->framePixels;
    if (!testA || !testB) return false;
    if (advanced) {
        testA = transformed(*contact, *testA, *w.boundsA);
        testB = transformed(*target, *testB, *w.boundsB);
    }
    // Where the overlap lies inside each test bitmap.
    const int32_t ax = rt::toInt(w.intersect->x - w.boundsA->x), ay = rt::toInt(w.intersect->y - w.boundsA->y);
    const int32_t bx = rt::toInt(w.intersect->x - w.boundsB->x), by = rt::toInt(w.intersect->y - w.boundsB->y);
    const int32_t width = rt::toInt(w.intersect->width), height = rt::toInt(w.intersect->height);
    const int64_t n = int64_t(width) * height;
    // Even pixels first, then odd ones; the first hit ends the scan.
    for (int64_t start = 0; start < 2; ++start) {
        for (int64_t i = start; i < n; i += 2) {
            const int32_t px = int32_t(i % width), py = int32_t(i / width);
            if (opaqueEnough(*testA, ax + px, ay + py, tolerance) && opaqueEnough(*testB, bx + px, by + py, tolerance))
                return true;
        }
    }
    return false;
}

PX_REGISTER(PxCollision, "pixie.util.PxCollision") {
    r.staticMethod("pixelPerfectCheck", &PxCollision::pixelPerfectCheck, {rt::Dynamic(1), rt::Dynamic()});
}
