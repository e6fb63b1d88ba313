/*
 * Moves a text along with another sprite: each update takes the sprite's position plus the
 * offsets, then overrides each axis that is to be centred.
 */
#include "source/TrackerPxText.h"

#include "source/Paths.h"

TrackerPxText::TrackerPxText(const std::string& text_, double offsetX, double offsetY, int32_t size,
                             const std::string& alignment, const std::string& font)
    : PxText(0, 0, 0, text_, size) {
    offset_x = offsetX;
    offset_y = offsetY;
    antialiasing = false;
    setFormat(Paths::font(font), size, 0xFFFFFFFF, alignment);
}

void TrackerPxText::update(double elapsed) {
    if (sprTracker) {
        setPosition(sprTracker->x + offset_x, sprTracker->y + offset_y);
        // With the sprite at x 100 and 200 wide and a text 50 wide, x becomes 100 + 100 - 25 =
        // 175.
        if (centerX) set_x(sprTracker->x + sprTracker->get_width() * 0.5 - get_width() * 0.5);
        if (centerY) set_y(sprTracker->y + sprTracker->get_height() * 0.5 - get_height() * 0.5);
    }
    // Comes after the move, so the base class updates at the new position.
    PxText::update(elapsed);
}

PX_REGISTER(TrackerPxText, "TrackerPxText") {
    using T = TrackerPxText;
    r.field("centerX", &T::centerX);
    r.field("centerY", &T::centerY);
    r.field("offset_x", &T::offset_x);
    r.field("offset_y", &T::offset_y);
    r.field("sprTracker", &T::sprTracker);
    r.constructor<std::string, double, double, int32_t, std::string, std::string>(
        {rt::Dynamic(std::string()), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(32), rt::Dynamic(std::string("left")),
         rt::Dynamic(std::string("Pellu64.ttf"))});
}
