/*
 * Covers or uncovers the screen by tweening one sprite, back. The constructor picks its picture
 * from the direction, and start asks setTweenValues which properties to move, puts the sprite at
 * the start and hands the end values to a tween. The tween's completion runs finishTween and so
 * the base's delayed finish. The end points depend on how the picture is laid out, so makeSprite,
 * getGradient and setTweenValues must change together.
 */
#include "pixie/addons/transition/TransitionFade.h"

#include "pixie/PxG.h"
#include "pixie/addons/transition/GraphicDiagonalGradient.h"
#include "pixie/addons/transition/TransitionPhase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxGradient.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/Matrix.h"

namespace {

// An empty name matches nothing, which start relies on when the fade has no second property.
void setByName(PxSprite& s, const std::string& name, double value) {
    if (name == "alpha") s.set_alpha(value);
    else if (name == "x") s.set_x(value);
    else if (name == "y") s.set_y(value);
}

} // namespace

TransitionFade::TransitionFade(const rt::Ref<TransitionData>& d) : TransitionEffect(d) {
    back = makeSprite(_data->direction->x(), _data->direction->y(), _data->region);
    back->scrollFactor->set(0, 0);
    add(back.get());
}

rt::Ref<PxSprite> TransitionFade::makeSprite(double offsetX, double offsetY, const rt::Ref<PxRect>& region) {
    const double W = region->width, H = region->height;
    const uint32_t color = _data->color;
    auto s = rt::make<PxSprite>(region->x, region->y);
    if (offsetX == 0 && offsetY == 0) {
        s->makeGraphic(static_cast<int32_t>(W), static_cast<int32_t>(H), color);
    } else if (offsetX == 0 || offsetY == 0) {
        // A band twice the region along the axis: solid half, fading half.
        const bool vertical = offsetX == 0;
        // For a 1280 by 720 region and offsetX 1, the graphic is 2560 by 1: pixels 0 to 1279 stay
        // solid and the gradient goes in at 1280. For offsetX -1 it goes in at 0, turned by 180,
        // so the transparent end leads on the way in.
        const double along = vertical ? H : W, sign = vertical ? offsetY : offsetX;
        const auto size = static_cast<int32_t>(along);
        if (vertical)
            s->makeGraphic(1, static_cast<int32_t>(2 * H), color);
        else
            s->makeGraphic(static_cast<int32_t>(2 * W), 1, color);
        rt::Ref<platform::BitmapData> pixels = s->get_pixels();
        const int32_t rotation = vertical ? (sign > 0 ? 90 : 270) : (sign > 0 ? 0 : 180);
        rt::Ref<platform::BitmapData> gradient = PxGradient::createGradientBitmapData(
            vertical ? 1 : size, vertical ? size : 1, {color, 0x00000000}, 1, rotation, true);
        if (pixels && gradient) {
            const double loc = sign > 0 ? along : 0;
            pixels->copyPixels(*gradient, gradient->rect(),
                               vertical ? platform::Point(0, loc) : platform::Point(loc, 0));
            s->set_pixels(pixels);
        }
        // The colour varies along one axis only, so a strip one pixel thick can be stretched
        // across the other, 720 times in that example.
        if (vertical)
            s->scale->set(W, 1.0);
        else
            s->scale->set(1.0, H);
        // Needed after scaling: setTweenValues takes its end points from the sprite's width and
        // height.
        s->updateHitbox();
    } else {
        s->loadGraphic(rt::Dynamic(getGradient().get()));
        s->set_flipX(offsetX < 0);
        s->set_flipY(offsetY < 0);
    }
    return s;
}

rt::Ref<platform::BitmapData> TransitionFade::getGradient() {
    const int GW = PxG::width, GH = PxG::height;
    auto raw = rt::make<GraphicDiagonalGradient>();
    auto diag = rt::make<platform::BitmapData>(2 * GW, 2 * GH, true, 0);
    platform::Matrix m;
    // The 2.0 keeps the division in floating point; whole numbers would cut off the fraction of
    // the scale.
    m.scale(2.0 * GW / raw->width(), 2.0 * GH / raw->height());
    diag->draw(*raw, &m, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    // At 1280 by 720 this is 3840 by 2160. The ramp's red values become the alpha of the lower
    // right 2560 by 1440, while the top and left thirds keep the plain colour. makeSprite flips
    // the picture for negative directions.
    auto result = rt::make<platform::BitmapData>(3 * GW, 3 * GH, true, _data->color);
    result->copyChannel(*diag, diag->rect(), platform::Point(GW, GH), platform::RED, platform::ALPHA);
    raw->dispose();
    diag->dispose();
    return result;
}

void TransitionFade::setTweenValues(int32_t status, double dirX, double dirY) {
    const bool in = status == TransitionPhase::IN;
    const double w = back->get_width(), h = back->get_height();
    const double GW = PxG::width, GH = PxG::height;
    // Clears a name left by an earlier diagonal start.
    tweenStr2 = "";
    // One axis: x for dirX, y for dirY; `far` is the back-off factor of the
    // side the band enters from.
    auto axis = [&](double dir, double size, double screen, double far, double& from, double& to) {
        // A band 2560 wide on a 1280 screen enters from -2560 and stops at 0, its first half over
        // the screen. For a negative direction it goes from 1280 to -0.5 * 2560 = -1280, its
        // second half over the screen. The 3840 wide diagonal ramp stops at -2560 instead, showing
        // its last third. Leaving swaps the two ends.
        if (dir > 0) {
            from = in ? -size : 0;
            to = in ? 0 : -size;
        } else {
            from = in ? screen : far * size;
            to = in ? far * size : screen;
        }
    };
    if (dirX == 0 && dirY == 0) {
        tweenStr = "alpha";
        tweenValStart = in ? 0 : 1;
        tweenValEnd = in ? 1 : 0;
    } else if (dirY == 0) {
        tweenStr = "x";
        axis(dirX, w, GW, -0.5, tweenValStart, tweenValEnd);
    } else if (dirX == 0) {
        tweenStr = "y";
        axis(dirY, h, GH, -0.5, tweenValStart, tweenValEnd);
    } else {
        tweenStr = "x";
        tweenStr2 = "y";
        axis(dirX, w, GW, -2.0 / 3.0, tweenValStart, tweenValEnd);
        axis(dirY, h, GH, -2.0 / 3.0, tweenValStart2, tweenValEnd2);
    }
}

void TransitionFade::start(int32_t status) {
    TransitionEffect::start(status);
    setTweenValues(status, _data->direction->x(), _data->direction->y());
    // The tween is given end values only, so the sprite must stand at the start before it is made.
    setByName(*back, tweenStr, tweenValStart);
    setByName(*back, tweenStr2, tweenValStart2);
    auto values = rt::make<rt::Anon>();
    values->set(tweenStr, rt::Dynamic(tweenValEnd));
    if (!tweenStr2.empty()) values->set(tweenStr2, rt::Dynamic(tweenValEnd2));
    if (!_data->tweenOptions) _data->tweenOptions = rt::make<rt::Anon>();
    // Weak: the record outlives the fade and must not keep it alive.
    rt::Callback<void(PxTween*)> onComplete = rt::weakMethod(this, &TransitionFade::finishTween);
    // Each start replaces this callback in the options, which fades made from the same record
    // share.
    _data->tweenOptions->set("onComplete", rt::Dynamic(onComplete.function()));
    PxTween::tween(rt::Dynamic(back.get()), rt::Dynamic(values), _data->duration, rt::Dynamic(_data->tweenOptions));
}

void TransitionFade::finishTween(PxTween*) { delayThenFinish(); }

void TransitionFade::destroy() {
    TransitionEffect::destroy();
    back = nullptr;
}

PX_REGISTER(TransitionFade, "pixie.addons.transition.TransitionFade") {
    using T = TransitionFade;
    r.field("back", &T::back);
    r.field("tweenStr", &T::tweenStr);
    r.field("tweenStr2", &T::tweenStr2);
    r.field("tweenValStart", &T::tweenValStart);
    r.field("tweenValStart2", &T::tweenValStart2);
    r.field("tweenValEnd", &T::tweenValEnd);
    r.field("tweenValEnd2", &T::tweenValEnd2);
    r.method("setTweenValues", &T::setTweenValues);
    r.method("makeSprite", &T::makeSprite);
    r.method("getGradient", &T::getGradient);
    r.method("finishTween", &T::finishTween);
    r.constructor<rt::Ref<TransitionData>>({rt::Dynamic()});
}
