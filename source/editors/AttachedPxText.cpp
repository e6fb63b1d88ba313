/*
 * Carries a sprite's position, angle and alpha over to a text label after the label's own update,
 * and registers the class with the same default arguments as its constructor.
 */
#include "source/editors/AttachedPxText.h"

#include "pixie/PxSprite.h"

AttachedPxText::AttachedPxText(double x, double y, double fieldWidth, const std::optional<std::string>& text,
                               int32_t size, bool embeddedFont)
    : PxText(x, y, fieldWidth, text, size, embeddedFont) {}

void AttachedPxText::update(double elapsed) {
    PxText::update(elapsed);
    // With a sprite set, values written to the label elsewhere last only until this point in the
    // next update.
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    set_angle(sprTracker->angle);
    set_alpha(sprTracker->alpha);
}

PX_REGISTER(AttachedPxText, "editors.AttachedPxText") {
    using A = AttachedPxText;
    r.field("sprTracker", &A::sprTracker);
    r.field("xAdd", &A::xAdd);
    r.field("yAdd", &A::yAdd);
    r.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(8), rt::Dynamic(true)});
}
