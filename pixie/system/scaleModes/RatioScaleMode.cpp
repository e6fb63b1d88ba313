/*
 * Sizes the game from one window side and derives the other from the game's aspect ratio, rounded
 * down to whole pixels.
 */
#include "pixie/system/scaleModes/RatioScaleMode.h"

#include "pixie/PxG.h"

#include <cmath>

RatioScaleMode::RatioScaleMode(bool newFillScreen) : fillScreen(newFillScreen) {}

void RatioScaleMode::updateGameSize(int width, int height) {
    const double ratio = static_cast<double>(PxG::width) / PxG::height;
    const double realRatio = static_cast<double>(width) / height;
    // By width when the window is relatively taller than the game.
    bool byWidth = ratio > realRatio;
    if (fillScreen) byWidth = !byWidth;
    // An 800×400 game (ratio 2) in a 1000×1000 window (ratio 1) becomes 1000×500; with fillScreen
    // it becomes 2000×1000.
    if (byWidth) {
        gameSize->set_x(width);
        gameSize->set_y(std::floor(gameSize->x() / ratio));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(std::floor(gameSize->y() * ratio));
    }
}

PX_REGISTER(RatioScaleMode, "pixie.system.scaleModes.RatioScaleMode") {
    r.field("fillScreen", &RatioScaleMode::fillScreen);
    r.constructor<bool>({rt::Dynamic(false)});
}
