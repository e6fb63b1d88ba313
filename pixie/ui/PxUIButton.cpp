/*
 * Gives the engine button a nine-slice look, a label centred for each status, and a toggle. A
 * PxUISliceLook bakes the three looks into one stacked, cached graphic and loads it into the
 * button. The button keeps that recipe so that resize can bake again, and scales the current
 * picture when there is no recipe or baking fails. On a click the toggle flips first, then the
 * engine handler runs, then the status look is refreshed and the report is sent.
 */
#include "pixie/ui/PxUIButton.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxUIText.h"
#include "platform/assets/EngineImages.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

#include <algorithm>

namespace images = platform::engine_images;

std::string PxUIButton::CLICK_EVENT = "click_button";

// Inside this method images is the member list, which hides the namespace alias above. A failure
// returns before the button is touched, so its current picture and size stay.
bool PxUISliceLook::applyTo(PxTypedButton& button, int32_t w, int32_t h) const {
    if (images.empty() || w <= 0 || h <= 0 || !PxG::bitmap) return false;
    std::string key = "9slice-button:";
    for (const std::string& i : images) key += i + "|";
    for (const auto& s : slices)
        for (int32_t v : s) key += std::to_string(v) + ",";
    key += std::to_string(srcW) + "x" + std::to_string(srcH) + (tile ? "t" : "") + ":" + std::to_string(w) + "x" +
           std::to_string(h);
    PxSprite::GraphicRef graphic(PxG::bitmap->get(key));
    if (!graphic) {
        auto target = rt::make<platform::BitmapData>(w, h * 3, true, 0x00000000);
        for (int32_t look = 0; look < 3; ++look) {
            // With one or two pictures listed, just the first is read, as a stack of looks.
            const bool single = images.size() < 3;
            PxSprite::GraphicRef from = PxG::bitmap->add(rt::Dynamic(images[single ? 0 : size_t(look)]));
            if (!from || !from->bitmap) return false;
            const platform::BitmapData& source = *from->bitmap;
            const int32_t sw = std::min(srcW > 0 ? srcW : source.width(), source.width());
            // A single picture 54 high gives looks of 18. With srcH 18 and a height of 36 there
            // are two looks, and the three statuses use 0, 1 and 1.
            int32_t sh = srcH > 0 ? srcH : (single ? source.height() / 3 : source.height());
            sh = std::min(sh, source.height());
            if (sw <= 0 || sh <= 0) return false;
            // A single picture with fewer looks than three repeats its last.
            const int32_t frame = single ? std::min(look, source.height() / sh - 1) : 0;
            std::vector<int32_t> cut;
            // When there are fewer slice lists than looks, the last list serves the rest.
            if (!slices.empty()) cut = slices[std::min(slices.size() - 1, size_t(look))];
            if (cut.size() < 4) cut = {sw / 3, sh / 3, sw - sw / 3, sh - sh / 3};
            PxUI9SliceSprite::paint(source, 0, frame * sh, sw, sh, cut, *target, 0, look * h, w, h, tile);
        }
        graphic = PxGraphic::fromBitmapData(target, false, key);
    }
    // The graphic is h * 3 high and is loaded as frames of w by h, in the order NORMAL, HIGHLIGHT,
    // PRESSED that the status numbers follow.
    button.loadGraphic(rt::Dynamic(graphic.get()), true, w, h);
    button.set_width(w);
    button.set_height(h);
    return true;
}

PxUIButton::PxUIButton(double X, double Y, const std::optional<std::string>& text, rt::Callback<void()> onClick)
    : PxButton(X, Y, std::nullopt, std::move(onClick)) {
    allowSwiping = false;
    // The picture is loaded before the caption is centred, because autoCenterLabel measures the
    // button.
    loadGraphicSlice9({images::kUiButtonThinPath}, 80, 20, {{6, 6, 11, 11}}, false, 18, 18);
    if (text) {
        auto caption = rt::make<PxUIText>(x, y, 80, *text, 8);
        caption->setFormat(std::nullopt, 8, upColor, "center");
        set_label(caption);
        applyLabelAlpha(caption.get(), 1);
    }
    autoCenterLabel();
}

PxUIText* PxUIButton::getLabel() const { return dynamic_cast<PxUIText*>(label.get()); }

void PxUIButton::setLabelColors(uint32_t up, uint32_t over, uint32_t down) {
    upColor = up;
    overColor = over;
    downColor = down;
    updateStatusAnimation();
}

void PxUIButton::autoCenterLabel() {
    // Set even without a caption, so a label added later is centred by the next resize.
    _centerLabel = true;
    PxText* caption = textLabel();
    if (!caption) return;
    const double w = get_width(), h = get_height();
    // The field width is set before the caption is measured, so the offsets use its final size. In
    // a button 20 high, a caption 12 high gets an offset of 4, and 5 when pressed.
    caption->set_fieldWidth(w);
    const double ox = (w - caption->get_width()) / 2, oy = std::floor((h - caption->get_height()) / 2);
    for (size_t i = 0; i < labelOffsets.size(); ++i)
        if (labelOffsets[i]) labelOffsets[i]->set(ox, oy + (int32_t(i) == PRESSED ? 1 : 0));
    updateLabelPosition();
}

void PxUIButton::resize(double W, double H) {
    const int32_t w = std::max(1, static_cast<int32_t>(W)), h = std::max(1, static_cast<int32_t>(H));
    if (_look.empty() || !_look.applyTo(*this, w, h)) {
        setGraphicSize(w, h);
        updateHitbox();
    }
    if (PxText* caption = textLabel()) caption->set_fieldWidth(w);
    if (_centerLabel) autoCenterLabel();
    // Needed when _centerLabel is off, since autoCenterLabel has already moved the label
    // otherwise.
    updateLabelPosition();
}

void PxUIButton::loadGraphicSlice9(const std::vector<std::string>& pictures, int32_t w, int32_t h,
                                   const std::vector<std::vector<int32_t>>& slices, bool tile, int32_t srcW,
                                   int32_t srcH) {
    _look = PxUISliceLook{pictures, slices, tile, srcW, srcH};
    // A recipe that cannot be baked is dropped, so later resizes scale the picture instead of
    // trying it again.
    if (!_look.applyTo(*this, w, h)) _look = {};
    // Minus one matches none of the statuses; it is also the value the field starts with.
    lastStatus = -1;
}

void PxUIButton::updateStatusAnimation() {
    // Just the picture follows the toggle. The caption colour below uses the real status, so a
    // toggled button at rest shows the pressed look with upColor.
    const int32_t shown = has_toggle && toggled ? PRESSED : status;
    if (animation) {
        if (shown >= 0 && static_cast<size_t>(shown) < statusAnimations.size())
            animation->play(statusAnimations[static_cast<size_t>(shown)]);
    }
    if (PxText* caption = textLabel())
        caption->set_color(status == PRESSED ? downColor : status == HIGHLIGHT ? overColor : upColor);
}

void PxUIButton::onUpHandler() {
    // The click callback may drop the last other reference to the button, which is still used
    // after it.
    rt::Ref<PxUIButton> keep(this);
    // Flipped before the engine handler, so the click callback already sees the new value.
    if (has_toggle) toggled = !toggled;
    PxButton::onUpHandler();
    // Refreshed after the callback too, so the look matches whatever toggled value it left.
    updateStatusAnimation();
    if (broadcastToPxUI) PxUI::event(CLICK_EVENT, this, rt::Dynamic(), params);
}

// The engine button fits its caption to the picture's width; a kit button
// sizes its label itself (resize, autoCenterLabel).
void PxUIButton::resetHelpers() { PxSprite::resetHelpers(); }

PX_REGISTER(PxUIButton, "pixie.ui.PxUIButton") {
    using B = PxUIButton;
    const rt::Dynamic none, zero(0);
    r.staticField("CLICK_EVENT", &B::CLICK_EVENT);
    r.field("name", &B::name);
    r.field("broadcastToPxUI", &B::broadcastToPxUI);
    r.field("params", &B::params);
    r.field("has_toggle", &B::has_toggle);
    // A plain field: writing it does not redraw the button, which shows the change the next time
    // updateStatusAnimation runs.
    r.field("toggled", &B::toggled);
    r.field("upColor", &B::upColor);
    r.field("overColor", &B::overColor);
    r.field("downColor", &B::downColor);
    r.method("getLabel", &B::getLabel);
    r.method("setLabelColors", &B::setLabelColors);
    r.method("autoCenterLabel", &B::autoCenterLabel);
    r.method("resize", &B::resize);
    r.constructor<double, double, std::optional<std::string>, rt::Callback<void()>>({zero, zero, none, none});
}
