#pragma once
// Shows a copy of a target sprite's current frame passed through a chain of
// effects (IPxEffect), in array order. The effects' offsets add up and
// shift where the sprite is drawn.
//
// Per frame nothing is allocated once sizes are steady: the frame copy, each
// effect's work bitmap and the shown bitmap are reused while their sizes
// hold.
#include "pixie/PxSprite.h"
#include "runtime/Dynamic.h"

class PxEffectSprite : public PxSprite {
    PX_CLASS(PxEffectSprite, PxSprite)
public:
    // effects: an array of IPxEffect objects, shared with the caller; null
    // gives a new empty one.
    explicit PxEffectSprite(const rt::Ref<PxSprite>& target = nullptr, const rt::Ref<rt::Array>& effects = nullptr);

    bool effectsEnabled = true;
    rt::Ref<PxSprite> target;
    bool updateTargetAnimation = true;
    rt::Ref<rt::Array> effects;
    PointRef _effectOffset;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    // Drawn moved by the effects' offset.
    void screenPosition(PxCamera* camera, double& sx, double& sy) override;

private:
    // Shows `picture` through a bitmap of its size, reused while the size
    // holds.
    void show(const platform::BitmapData& picture);
    BitmapRef _frameCopy;
    BitmapRef _shown;
};
