/*
 * Turns an Alphabet text into a label that another sprite carries along. The constructor hands
 * text, weight and scale to Alphabet and keeps the offsets, which update adds to the tracker's
 * position each frame.
 */
#include "source/AttachedText.h"

AttachedText::AttachedText(const std::string& text_, double offsetX_, double offsetY_, bool bold, double scale)
    : Alphabet(0, 0, text_, bold, false, 0.05, scale) {
    isMenuItem = false;
    offsetX = offsetX_;
    offsetY = offsetY_;
}

void AttachedText::update(double elapsed) {
    if (sprTracker) {
        // Done before the base update, so Alphabet::update already works with this frame's
        // position, visibility and alpha.
        setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
        if (copyVisible) set_visible(sprTracker->visible);
        if (copyAlpha) set_alpha(sprTracker->alpha);
    }
    Alphabet::update(elapsed);
}

PX_REGISTER(AttachedText, "AttachedText") {
    using A = AttachedText;
    r.field("offsetX", &A::offsetX);
    r.field("offsetY", &A::offsetY);
    r.field("sprTracker", &A::sprTracker);
    r.field("copyVisible", &A::copyVisible);
    r.field("copyAlpha", &A::copyAlpha);
    r.constructor<std::string, double, double, bool, double>({rt::Dynamic(std::string()), rt::Dynamic(0),
                                                              rt::Dynamic(0), rt::Dynamic(false), rt::Dynamic(1)});
}
