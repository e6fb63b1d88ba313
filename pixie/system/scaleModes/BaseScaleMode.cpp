#include "pixie/system/scaleModes/BaseScaleMode.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"

#include <cmath>

BaseScaleMode::BaseScaleMode()
    : deviceSize(PxPoint::get()), gameSize(PxPoint::get()), scale(PxPoint::get()), offset(PxPoint::get()) {}

BaseScaleMode::~BaseScaleMode() = default;

void BaseScaleMode::onMeasure(int width, int height) {
    PxG::width = PxG::initialWidth;
    PxG::height = PxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(int width, int height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int width, int height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // A game of size 0 (before init) divides to infinity or NaN, as the
    // floating division does; nothing reads the scale before init.
    scale->set(gameSize->x() / PxG::width, gameSize->y() / PxG::height);
    updateOffsetX();
    updateOffsetY();
}

namespace {
// Start (left, top), centre or end (right, bottom) of one axis. The centre is
// rounded up: an odd spare pixel goes to the leading margin, and a game
// larger than the window rounds towards zero.
double alignedOffset(int alignment, double device, double game) {
    switch (alignment) {
    case 0: return 0;
    case 1: return std::ceil((device - game) * 0.5);
    default: return device - game;
    }
}
} // namespace

void BaseScaleMode::updateOffsetX() {
    offset->set_x(alignedOffset(static_cast<int>(horizontalAlign), deviceSize->x(), gameSize->x()));
}

void BaseScaleMode::updateOffsetY() {
    offset->set_y(alignedOffset(static_cast<int>(verticalAlign), deviceSize->y(), gameSize->y()));
}

void BaseScaleMode::updateGamePosition() {
    if (PxGame* game = PxG::game.get()) {
        game->setX(offset->x());
        game->setY(offset->y());
    }
}

PxHorizontalAlign BaseScaleMode::set_horizontalAlign(PxHorizontalAlign value) {
    horizontalAlign = value;
    if (offset) {
        updateOffsetX();
        updateGamePosition();
    }
    return value;
}

PxVerticalAlign BaseScaleMode::set_verticalAlign(PxVerticalAlign value) {
    verticalAlign = value;
    if (offset) {
        updateOffsetY();
        updateGamePosition();
    }
    return value;
}

PX_REGISTER(BaseScaleMode, "pixie.system.scaleModes.BaseScaleMode") {
    using B = BaseScaleMode;
    r.field("deviceSize", &B::deviceSize);
    r.field("gameSize", &B::gameSize);
    r.field("scale", &B::scale);
    r.field("offset", &B::offset);
    r.property("horizontalAlign", &B::horizontalAlign, nullptr, &B::set_horizontalAlign);
    r.property("verticalAlign", &B::verticalAlign, nullptr, &B::set_verticalAlign);
    r.method("onMeasure", &B::onMeasure);
    r.method("updateGameSize", &B::updateGameSize);
    r.method("updateDeviceSize", &B::updateDeviceSize);
    r.method("updateScaleOffset", &B::updateScaleOffset);
    r.method("updateOffsetX", &B::updateOffsetX);
    r.method("updateOffsetY", &B::updateOffsetY);
    r.method("updateGamePosition", &B::updateGamePosition);
}
