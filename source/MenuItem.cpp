/*
 * Moves the picture part of the way to its row on each update and sets its tint from a frame
 * counter. startFlashing only raises a flag; update does the counting, and a count of 0 falls in
 * the white half, so an unchosen item stays white.
 */
#include "source/MenuItem.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/Num.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCyan = 0xFF33FFFF;

// Below two frames a cycle would have no cyan half; a frame time that long
// is far outside the game's 60 to 240 updates a second anyway.
int32_t blinkCycle(double elapsed) {
    const double perSecond = elapsed > 0 ? 1 / elapsed : 0;
    // Rounds to the nearest whole: 60 updates a second give floor(6.5) = 6, and an elapsed of 0
    // gives the minimum, 2.
    return std::max<int32_t>(2, rt::toInt(std::floor(perSecond / 10 + 0.5)));
}

} // namespace

MenuItem::MenuItem(double x, double y, const std::optional<std::string>& weekName)
    : PxSprite(x, y), fakeFramerate(blinkCycle(PxG::elapsed)) {
    loadGraphic(rt::Dynamic(Paths::image("storymenu/" + weekName.value_or(std::string()))));
    antialiasing = ClientPrefs::globalAntialiasing;
}

void MenuItem::startFlashing() { isFlashing = true; }

uint32_t MenuItem::blinkColor(int32_t flashingInt, int32_t fakeFramerate) {
    // Scripts can write fakeFramerate, and a 0 would make the remainder below divide by zero.
    const int32_t cycle = std::max<int32_t>(2, fakeFramerate);
    return flashingInt % cycle < cycle / 2 ? kWhite : kCyan;
}

void MenuItem::update(double elapsed) {
    PxSprite::update(elapsed);
    const double target = targetY * 120 + 480;
    // Capped at 1 so a frame over about 0.098 s lands on the row instead of overshooting; 1/60 s
    // covers 17% of the gap.
    y += (target - y) * std::clamp(elapsed * 10.2, 0.0, 1.0);
    if (isFlashing) flashingInt += 1;
    set_color(blinkColor(flashingInt, fakeFramerate));
}

PX_REGISTER(MenuItem, "MenuItem") {
    r.field("targetY", &MenuItem::targetY);
    r.field("flashingInt", &MenuItem::flashingInt);
    r.field("isFlashing", &MenuItem::isFlashing);
    r.field("fakeFramerate", &MenuItem::fakeFramerate);
    r.method("startFlashing", &MenuItem::startFlashing);
    r.constructor<double, double, std::optional<std::string>>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic("")});
}
