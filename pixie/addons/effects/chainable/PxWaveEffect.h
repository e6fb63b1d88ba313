#pragma once
// Displaces the rows (or columns) of an image along a sine wave. The output
// is wider (or taller) by twice the strength, and its offset moves it back
// by the strength so the undisturbed lines stay in place on screen.
//
// The work bitmap only grows, so steady input sizes reuse it; START and END
// copy their undisturbed part as one block; the sine is a polynomial.
#include "pixie/addons/effects/chainable/IPxEffect.h"
#include "pixie/addons/effects/chainable/PxWaveDirection.h"
#include "pixie/addons/effects/chainable/PxWaveMode.h"
#include "pixie/math/PxPoint.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxWaveEffect : public rt::Object, public IPxEffect {
    PX_CLASS(PxWaveEffect, rt::Object)
public:
    explicit PxWaveEffect(PxWaveMode mode = PxWaveMode::ALL, int32_t strength = 10, double center = 0.5,
                          double speed = 3.0, int32_t wavelength = 5,
                          PxWaveDirection direction = PxWaveDirection::HORIZONTAL, double interlaceOffset = 0);

    bool active = true;
    rt::Ref<PxBasePoint> offset;
    PxWaveMode mode = PxWaveMode::ALL;
    double speed = 3.0;
    double center = 0.5;
    PxWaveDirection direction = PxWaveDirection::HORIZONTAL;
    int32_t wavelength = 5;
    int32_t strength = 10;
    double interlaceOffset = 0;
    double _time = 0;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    rt::Ref<platform::BitmapData> _pixels;

    double set_interlaceOffset(double value);
    // The wave at line p, from -1 to 1 (within 0.0011 of the true sine).
    double calculateOffset(double p, int32_t unused = 0) const;

    bool isActive() const override { return active; }
    PxBasePoint* effectOffset() const override { return offset.get(); }
    void update(double elapsed) override;
    rt::Ref<platform::BitmapData> apply(const rt::Ref<platform::BitmapData>& bitmap) override;
    const platform::BitmapData& render(const platform::BitmapData& bitmap) override;
    void destroy() override;

private:
    // A copy of the input when the input is this effect's own work bitmap
    // (the same effect twice in a chain), reused while its size holds.
    rt::Ref<platform::BitmapData> _ownInput;
};
