/*
 * Keeps a bitmap that is faded and stamped over at intervals, and shows it as the sprite's own
 * graphic. draw does the work: when the counter reaches delay it applies the colour transform to
 * the area, stamps the existing members of the group on top and hands the bitmap over if the
 * sprite shows another one. Changing the size replaces the bitmap with an empty one, which comes
 * into view through that same handover.
 */
#include "pixie/addons/effects/PxTrailArea.h"

#include "pixie/PxG.h"
#include "pixie/math/PxAngle.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"


PxTrailArea::PxTrailArea(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight, double newAlphaMultiplier,
                         int32_t newDelay, bool newSimpleRender, bool newAntialiasing,
                         std::optional<platform::BlendMode> trailBlendMode)
    : PxSprite(newX, newY) {
    group = rt::make<PxTypedGroup<PxSprite>>();
    delay = newDelay;
    simpleRender = newSimpleRender;
    blendMode = trailBlendMode;
    set_antialiasing(newAntialiasing);
    alphaMultiplier = newAlphaMultiplier;
    // setSize makes the bitmap, so it has to run before set_pixels passes it on.
    setSize(newWidth, newHeight);
    set_pixels(_areaPixels);
}

PxSprite* PxTrailArea::add(PxSprite* sprite) {
    if (group) group->add(sprite);
    return sprite;
}

void PxTrailArea::newArea(double w, double h) {
    // Fractions are cut for the bitmap, while _width and _height keep them. The new bitmap starts
    // fully transparent, so the smears gathered so far are gone.
    _areaPixels = rt::make<platform::BitmapData>(static_cast<int>(w), static_cast<int>(h), true, 0x00000000);
}

void PxTrailArea::setSize(double w, double h) {
    if (w <= 0) w = PxG::width;
    if (h <= 0) h = PxG::height;
    // The first size may equal the initial 1 × 1 and must still get a bitmap.
    if (w != _width || h != _height || !_areaPixels) {
        _width = w;
        _height = h;
        newArea(w, h);
    }
}

double PxTrailArea::set_width(double w) {
    if (w <= 0) w = PxG::width;
    // Compared before the new width is stored, so setting the same width again keeps the bitmap
    // and its smears.
    if (w != _width) newArea(w, _height);
    return _width = w;
}

double PxTrailArea::set_height(double h) {
    if (h <= 0) h = PxG::height;
    if (h != _height) newArea(_width, h);
    return _height = h;
}

void PxTrailArea::resetTrail() {
    // Cleared in place, so the sprite goes on showing the same bitmap and needs no handover.
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->rect(), 0x00000000);
}

void PxTrailArea::stamp(PxSprite& member) {
    BitmapRef source = member.updateFramePixels();
    if (!source) return;
    // Turns the member's position into one inside the area: x 150 with an offset of 10, in an area
    // at 100, lands at 40.
    const double finalX = member.x - x - member.offset->x();
    const double finalY = member.y - y - member.offset->y();
    if (simpleRender) {
        // The plain copy takes no account of scale, angle, blendMode or antialiasing. Merging
        // alpha lets older images show through the transparent parts of the frame.
        _areaPixels->copyPixels(*source, platform::Rectangle(0, 0, member.frameWidth, member.frameHeight),
                                platform::Point(finalX, finalY), nullptr, nullptr, true);
        return;
    }
    _stampMatrix.identity();
    const bool scaled = member.scale->x() != 1 || member.scale->y() != 1;
    // The angle stays out of the matrix for a member with a positive bakedRotationAngle, whatever
    // its value.
    const bool rotated = member.angle != 0 && member.bakedRotationAngle <= 0;
    if (scaled || rotated) {
        // Moving the origin to 0, 0 and back makes the member scale and turn about it. With an
        // origin of 8 and a scale of 2, the left edge goes from 0 to -8, to -16 and back to -8, so
        // a frame 16 wide grows by 8 on each side.
        _stampMatrix.translate(-member.origin->x(), -member.origin->y());
        if (scaled) _stampMatrix.scale(member.scale->x(), member.scale->y());
        if (rotated) _stampMatrix.rotate(PxAngle::asRadians(member.angle));
        _stampMatrix.translate(member.origin->x(), member.origin->y());
    }
    _stampMatrix.translate(finalX, finalY);
    // The frame pixels already carry the member's colour and alpha: passing
    // its colour transform again would apply them twice.
    _areaPixels->draw(*source, &_stampMatrix, nullptr, blendMode.value_or(platform::BlendMode::NORMAL), nullptr,
                      antialiasing);
}

void PxTrailArea::draw() {
    ++_counter;
    // With a delay of 2 every second draw changes the bitmap; the draws between show it as it was
    // left.
    if (_counter >= delay && _areaPixels) {
        _counter = 0;
        // Fading comes before stamping, so the newest images keep their full strength. At an
        // alphaMultiplier of 0.8 an image is left with about 0.8 of its alpha after one pass, 0.64
        // after two and 0.51 after three.
        _areaPixels->colorTransform(_areaPixels->rect(),
                                    platform::ColorTransform(redMultiplier, greenMultiplier, blueMultiplier,
                                                             alphaMultiplier, redOffset, greenOffset, blueOffset,
                                                             alphaOffset));
        // Visibility is not asked: hidden members still leave their image.
        for (int32_t i = 0; group && i < group->length; ++i) {
            PxSprite* member = group->member(i);
            // A destroyed member has no points left to place it by.
            if (!member || !member->exists || !member->offset) continue;
            // Holds the member for as long as stamp works on it, even if the group lets go of it
            // meanwhile.
            rt::Ref<PxSprite> keep(member);
            stamp(*member);
        }
        // Handed over only when it changed: showing the same bitmap again
        // would rebuild the sprite's frames for nothing.
        if (get_pixels() != _areaPixels) set_pixels(_areaPixels);
    }
    PxSprite::draw();
}

void PxTrailArea::destroy() {
    group = PxDestroyUtil::destroy(group);
    blendMode = std::nullopt;
    // The bitmap on show is left alone here, as the sprite still uses it. Only one not yet handed
    // over, as after a resize with no counted draw since, is disposed. The comparison needs
    // get_pixels, so it comes before PxSprite::destroy.
    if (_areaPixels && _areaPixels != get_pixels()) _areaPixels->dispose();
    _areaPixels = nullptr;
    PxSprite::destroy();
}

PX_REGISTER(PxTrailArea, "pixie.addons.effects.PxTrailArea") {
    using T = PxTrailArea;
    r.field("delay", &T::delay);
    r.field("simpleRender", &T::simpleRender);
    r.field("blendMode", &T::blendMode);
    r.field("group", &T::group);
    r.field("redMultiplier", &T::redMultiplier);
    r.field("greenMultiplier", &T::greenMultiplier);
    r.field("blueMultiplier", &T::blueMultiplier);
    r.field("alphaMultiplier", &T::alphaMultiplier);
    r.field("redOffset", &T::redOffset);
    r.field("greenOffset", &T::greenOffset);
    r.field("blueOffset", &T::blueOffset);
    r.field("alphaOffset", &T::alphaOffset);
    r.field("_counter", &T::_counter);
    r.field("_width", &T::_width);
    r.field("_height", &T::_height);
    r.field("_areaPixels", &T::_areaPixels);
    r.method("add", &T::add);
    r.method("resetTrail", &T::resetTrail);
    r.constructor<int32_t, int32_t, int32_t, int32_t, double, int32_t, bool, bool, std::optional<platform::BlendMode>>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0.8), rt::Dynamic(2),
         rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic()});
}
