/*
 * Draws a check box that follows another sprite and animates between two resting pictures.
 * set_daValue starts a transition animation, and the controller's finish callback hands its name
 * to animationFinished, which swaps in the matching resting one. Both go through playAt, so each
 * animation gets its own drawing offset. update copies the followed sprite's position and, if
 * copyAlpha is set, its alpha.
 */
#include "source/CheckboxThingie.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include <cstdint>

namespace {
constexpr int32_t kFrameRate = 24;
// Where the box sits relative to the row it follows.
constexpr double kTrackX = -130;
constexpr double kTrackY = 30;
} // namespace

CheckboxThingie::CheckboxThingie(double x, double y, bool checked) : PxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas(std::string("checkboxanim")));
    animation->addByPrefix("unchecked", "checkbox0", kFrameRate, false);
    animation->addByPrefix("unchecking", "checkbox anim reverse", kFrameRate, false);
    // The trailing 0 keeps the frames of "checkbox anim reverse" out of this animation, since both
    // names begin with "checkbox anim".
    animation->addByPrefix("checking", "checkbox anim0", kFrameRate, false);
    animation->addByPrefix("checked", "checkbox finish", kFrameRate, false);
    antialiasing = ClientPrefs::globalAntialiasing;
    setGraphicSize(static_cast<int32_t>(0.9 * get_width()));
    updateHitbox();
    // Called by hand to go straight to the resting animation. set_daValue(checked) below then
    // finds that state showing and only stores the value, so no transition plays.
    animationFinished(checked ? "checking" : "unchecking");
    animation->finishCallback = rt::weakMethod(this, &CheckboxThingie::animationFinished);
    set_daValue(checked);
}

bool CheckboxThingie::showing(const char* shown, const char* heading) const {
    if (!animation || !animation->get_curAnim()) return false;
    const std::optional<std::string> name = animation->get_name();
    return name == shown || name == heading;
}

void CheckboxThingie::playAt(const char* animationName, double ox, double oy) {
    animation->play(std::string(animationName), true);
    offset->set(ox, oy);
}

bool CheckboxThingie::set_daValue(bool value) {
    daValue = value;
    if (value) {
        if (!showing("checked", "checking")) playAt("checking", 34, 25);
    } else if (!showing("unchecked", "unchecking")) {
        playAt("unchecking", 25, 28);
    }
    return value;
}

void CheckboxThingie::animationFinished(std::string name) {
    // The resting animations match neither name, so their own end starts nothing further.
    if (name == "checking") playAt("checked", 3, 12);
    else if (name == "unchecking") playAt("unchecked", 0, 2);
}

void CheckboxThingie::update(double elapsed) {
    if (sprTracker) {
        // A row at (400, 100) puts the box at (270, 130) when both offsets are 0.
        setPosition(sprTracker->x + kTrackX + offsetX, sprTracker->y + kTrackY + offsetY);
        if (copyAlpha) set_alpha(sprTracker->alpha);
    }
    PxSprite::update(elapsed);
}

PX_REGISTER(CheckboxThingie, "CheckboxThingie") {
    using C = CheckboxThingie;
    r.field("sprTracker", &C::sprTracker);
    r.property("daValue", &C::daValue, nullptr, &C::set_daValue);
    r.field("copyAlpha", &C::copyAlpha);
    r.field("offsetX", &C::offsetX);
    r.field("offsetY", &C::offsetY);
    r.method("animationFinished", &C::animationFinished);
    r.constructor<double, double, bool>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(false)});
}
