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

void BaseScaleMode::updateOffsetX() {
    switch (horizontalAlign) {
    case PxHorizontalAlign::LEFT: offset->set_x(0); break;
    // Rounded up: an odd spare pixel goes to the left margin.
    case PxHorizontalAlign::CENTER: offset->set_x(std::ceil((deviceSize->x() - gameSize->x()) * 0.5)); break;
    case PxHorizontalAlign::RIGHT: offset->set_x(deviceSize->x() - gameSize->x()); break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (verticalAlign) {
    case PxVerticalAlign::TOP: offset->set_y(0); break;
    case PxVerticalAlign::CENTER: offset->set_y(std::ceil((deviceSize->y() - gameSize->y()) * 0.5)); break;
    case PxVerticalAlign::BOTTOM: offset->set_y(deviceSize->y() - gameSize->y()); break;
    }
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
