#pragma once
// A sprite whose bitmap gathers the images of a group of sprites: every
// `delay` draws it fades what it holds by its colour transform, then stamps
// the members' current frames on top, so moving sprites leave fading smears
// inside the area. Older images live only in the faded pixels.
//
// The members are only read: updating and drawing them in their own right
// is their owner's job. Sizes of 0 or less take the game's size.
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "platform/geom/Matrix.h"

#include <cstdint>
#include <optional>

class PxTrailArea : public PxSprite {
    PX_CLASS(PxTrailArea, PxSprite)
public:
    explicit PxTrailArea(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0,
                         double alphaMultiplier = 0.8, int32_t delay = 2, bool simpleRender = false,
                         bool antialiasing = false, std::optional<platform::BlendMode> trailBlendMode = std::nullopt);

    int32_t delay = 2;
    bool simpleRender = false;
    std::optional<platform::BlendMode> blendMode;
    rt::Ref<PxTypedGroup<PxSprite>> group;
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 0.8;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;
    int32_t _counter = 0;
    double _width = 1.0;
    double _height = 1.0;
    BitmapRef _areaPixels;

    PxSprite* add(PxSprite* sprite);
    void resetTrail();

    void draw() override;
    void destroy() override;
    void setSize(double width, double height) override;
    double set_width(double value) override;
    double set_height(double value) override;
    double get_width() override { return _width; }
    double get_height() override { return _height; }

private:
    void newArea(double width, double height);
    void stamp(PxSprite& member);
    platform::Matrix _stampMatrix;
};
