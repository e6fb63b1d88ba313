/*
 * Adds a sliced look, a toggle state and click reports to the engine's sprite button.
 * loadGraphicSlice9 stores the look that resize later applies again, and onUpHandler flips the
 * toggle before the base handler, then refreshes the picture and reports.
 */
#include "pixie/ui/PxUISpriteButton.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/ui/PxUI.h"

#include <algorithm>

PxUISpriteButton::PxUISpriteButton(double X, double Y, const rt::Ref<PxSprite>& newLabel, rt::Callback<void()> onClick)
    : PxSpriteButton(X, Y, newLabel, std::move(onClick)) {
    allowSwiping = false;
}

void PxUISpriteButton::resize(double W, double H) {
    const int32_t w = std::max(1, static_cast<int32_t>(W)), h = std::max(1, static_cast<int32_t>(H));
    // With no look, or one that can't be applied, the current picture is scaled instead and the
    // hitbox follows it.
    if (_look.empty() || !_look.applyTo(*this, w, h)) {
        setGraphicSize(w, h);
        updateHitbox();
    }
    updateLabelPosition();
}

void PxUISpriteButton::loadGraphicSlice9(const std::vector<std::string>& pictures, int32_t w, int32_t h,
                                         const std::vector<std::vector<int32_t>>& slices, bool tile, int32_t srcW,
                                         int32_t srcH) {
    _look = PxUISliceLook{pictures, slices, tile, srcW, srcH};
    // A look that fails is forgotten, so later resizes go straight to scaling.
    if (!_look.applyTo(*this, w, h)) _look = {};
    lastStatus = -1;
}

void PxUISpriteButton::updateButton() {
    if (!skipButtonUpdate) PxSpriteButton::updateButton();
}

void PxUISpriteButton::updateStatusAnimation() {
    // A toggled button shows PRESSED whatever its real status is; a status without an entry in
    // statusAnimations leaves the current picture.
    const int32_t shown = has_toggle && toggled ? PRESSED : status;
    if (animation && shown >= 0 && static_cast<size_t>(shown) < statusAnimations.size())
        animation->play(statusAnimations[static_cast<size_t>(shown)]);
}

void PxUISpriteButton::onUpHandler() {
    // Keeps the button alive should the click's callback drop the last reference to it.
    rt::Ref<PxUISpriteButton> keep(this);
    if (has_toggle) toggled = !toggled;
    PxSpriteButton::onUpHandler();
    updateStatusAnimation();
    if (broadcastToPxUI) PxUI::event(PxUIButton::CLICK_EVENT, this, rt::Dynamic(), params);
}

PX_REGISTER(PxUISpriteButton, "pixie.ui.PxUISpriteButton") {
    using B = PxUISpriteButton;
    const rt::Dynamic none, zero(0);
    r.field("name", &B::name);
    r.field("broadcastToPxUI", &B::broadcastToPxUI);
    r.field("params", &B::params);
    r.field("has_toggle", &B::has_toggle);
    r.field("toggled", &B::toggled);
    r.property("skipButtonUpdate", &B::skipButtonUpdate, nullptr, &B::set_skipButtonUpdate);
    r.method("resize", &B::resize);
    r.constructor<double, double, rt::Ref<PxSprite>, rt::Callback<void()>>({zero, zero, none, none});
}
