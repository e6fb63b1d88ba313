/*
 * Bends an image by copying its rows or columns into a larger transparent work bitmap, each moved
 * along a sine. update() advances the phase in _time, calculateOffset() turns a line number and
 * that phase into a shift, and render() applies it and sets offset so that the enlarged picture
 * can be drawn back in place. render() lends the work bitmap, which the next render() overwrites,
 * while apply() hands out a copy and disposes its input.
 */
#include "pixie/addons/effects/chainable/PxWaveEffect.h"

#include "pixie/math/PxMath.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Num.h"
#include "platform/bitmap/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

PxWaveEffect::PxWaveEffect(PxWaveMode newMode, int32_t newStrength, double newCenter, double newSpeed,
                           int32_t newWavelength, PxWaveDirection newDirection, double newInterlaceOffset)
    : mode(newMode), speed(newSpeed), center(newCenter), direction(newDirection), wavelength(newWavelength),
      strength(newStrength) {
    set_interlaceOffset(newInterlaceOffset);
    offset = PxPoint::get(0, 0);
}

double PxWaveEffect::set_interlaceOffset(double value) {
    interlaceOffset = rt::unitClamp(value);
    return interlaceOffset;
}

void PxWaveEffect::update(double elapsed) { _time += elapsed * speed; }

// One full wave spans 2 * pi * wavelength lines, about 31 at the default of 5. Odd lines get an
// extra phase of interlaceOffset turns: at 0.5 their shift changes sign. Offsets 0 and 1 skip
// this, being no turn and a whole turn.
double PxWaveEffect::calculateOffset(double p, int32_t) const {
    double t = 0;
    if (interlaceOffset != 0 && interlaceOffset != 1 && std::isfinite(p) &&
        static_cast<int64_t>(std::fmod(std::trunc(p), 2.0)) != 0)
        t = 2 * std::numbers::pi * interlaceOffset;
    // A non-finite phase (a wavelength of 0) reads as no shift.
    const double shift = PxMath::fastSin(p / wavelength + _time + t);
    return std::isnan(shift) ? 0 : shift;
}

const platform::BitmapData& PxWaveEffect::render(const platform::BitmapData& input) {
    // The work bitmap is cleared or replaced below, so it cannot also be
    // the source.
    const platform::BitmapData* source = &input;
    if (source == _pixels.get()) {
        keepCopyOf(_ownInput, input);
        source = _ownInput.get();
    }
    const platform::BitmapData& bitmap = *source;
    const int w = bitmap.width(), h = bitmap.height();
    const int s = strength;
    const bool horizontal = direction == PxWaveDirection::HORIZONTAL;
    // 64 bits: a strength set from a script must not wrap the size around;
    // a size no bitmap can have is refused by the bitmap itself.
    const int64_t hS = horizontal ? s : 0, vS = horizontal ? 0 : s;
    const int64_t needW = w + 2 * hS, needH = h + 2 * vS;
    if (offset) offset->set(double(-hS), double(-vS));
    // A work bitmap larger than needed is kept, and the part beyond needW by needH stays
    // transparent. All of it is cleared, or the previous frame would remain where the lines have
    // moved away.
    if (!_pixels || _pixels->width() < needW || _pixels->height() < needH) {
        _pixels = PxDestroyUtil::dispose(_pixels.get());
        auto side = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, INT32_MAX)); };
        _pixels = rt::make<platform::BitmapData>(side(needW), side(needH), true, 0x00000000);
    } else {
        _pixels->fillRect(_pixels->rect(), 0x00000000);
    }
    const int lines = horizontal ? h : w;
    const double split = center * lines;
    for (int p = 0; p < lines;) {
        int n = 1;
        double local = s;
        if (mode == PxWaveMode::START) {
            if (p <= split) {
                local = split > 0 ? (1 - p / split) * s : s;
            } else {
                local = 0;
                n = lines - p;
            }
        } else if (mode == PxWaveMode::END) {
            if (p >= split) {
                local = (1 - (1 - static_cast<double>(p) / lines) / (1 - center)) * s;
            } else {
                local = 0;
                n = static_cast<int>(std::min(std::ceil(split), static_cast<double>(lines)));
            }
        }
        // A centre that is not a number must not stall the walk.
        if (n < 1) n = lines - p;
        // Centred on s: for a strength of 10 the shift runs from 0 to 20, which is the extra room
        // in needW or needH.
        const double d = s + local * calculateOffset(p);
        if (horizontal) {
            _flashRect.setTo(0, p, w, n);
            _flashPoint.setTo(d, p);
        } else {
            _flashRect.setTo(p, 0, n, h);
            _flashPoint.setTo(p, d);
        }
        _pixels->copyPixels(bitmap, _flashRect, _flashPoint);
        p += n;
    }
    return *_pixels;
}

rt::Ref<platform::BitmapData> PxWaveEffect::apply(const rt::Ref<platform::BitmapData>& bitmap) {
    if (!bitmap) return nullptr;
    render(*bitmap);
    // Copied before the input goes: the input may be the work bitmap itself.
    rt::Ref<platform::BitmapData> out = _pixels->clone();
    bitmap->dispose();
    return out;
}

void PxWaveEffect::destroy() {
    offset = PxDestroyUtil::put(offset);
    _pixels = PxDestroyUtil::dispose(_pixels.get());
    _ownInput = PxDestroyUtil::dispose(_ownInput.get());
}

// The argument defaults repeat the header's, with null for the two enums.
PX_REGISTER(PxWaveEffect, "pixie.addons.effects.chainable.PxWaveEffect") {
    using T = PxWaveEffect;
    r.implements<IPxEffect>();
    r.field("active", &T::active);
    r.field("offset", &T::offset);
    r.field("mode", &T::mode);
    r.field("speed", &T::speed);
    r.field("center", &T::center);
    r.field("direction", &T::direction);
    r.field("wavelength", &T::wavelength);
    r.field("strength", &T::strength);
    r.property("interlaceOffset", &T::interlaceOffset, nullptr, &T::set_interlaceOffset);
    r.field("_time", &T::_time);
    r.field("_pixels", &T::_pixels);
    r.method("update", &T::update);
    r.method("calculateOffset", &T::calculateOffset, {rt::Dynamic(0)});
    r.method("apply", &T::apply);
    r.method("destroy", &T::destroy);
    r.constructor<PxWaveMode, int32_t, double, double, int32_t, PxWaveDirection, double>(
        {rt::Dynamic(), rt::Dynamic(10), rt::Dynamic(0.5), rt::Dynamic(3.0), rt::Dynamic(5), rt::Dynamic(),
         rt::Dynamic(0.0)});
}
