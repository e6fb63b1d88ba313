#pragma once
// The burst over a receptor when the player hits a note well. Gameplay
// recycles splashes from a group: setupNoteSplash readies a new or reused
// one, and a splash kills itself when its animation is done.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <optional>
#include <string>

class ColorSwap;

class NoteSplash : public PxSprite {
    PX_CLASS(NoteSplash, PxSprite)
public:
    explicit NoteSplash(double x = 0, double y = 0, int32_t note = 0);

    rt::Ref<ColorSwap> colorSwap;
    std::string idleAnim;
    // The texture whose animations are loaded; null before the first.
    std::optional<std::string> textureLoaded;

    void loadAnims(const std::string& skin);
    // x, y: the receptor's position. texture null: the default splash
    // (or the chart's splash skin).
    void setupNoteSplash(double x, double y, int32_t note = 0, const std::optional<std::string>& texture = std::nullopt,
                         double hueShift = 0, double saturationShift = 0, double brightnessShift = 0);
    void update(double elapsed) override;
};
