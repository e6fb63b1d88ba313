#pragma once
// How the game's logical picture (PxG.width × PxG.height) fits the window:
// the window pixels it takes (gameSize), the scale per axis, and where its
// top-left corner sits (offset). Window positions divided by scale are game
// positions. The base mode stretches the game over the whole window.
#include "pixie/math/PxPoint.h"
#include "pixie/util/PxHorizontalAlign.h"
#include "pixie/util/PxVerticalAlign.h"
#include "runtime/Reflect.h"

class BaseScaleMode : public rt::Object {
    PX_CLASS(BaseScaleMode, rt::Object)
public:
    BaseScaleMode();
    explicit BaseScaleMode(rt::EmptyInit e) : rt::Object(e) {}
    ~BaseScaleMode() override;

    // The window size last measured.
    rt::Ref<PxPoint> deviceSize;
    rt::Ref<PxPoint> gameSize;
    rt::Ref<PxPoint> scale;
    rt::Ref<PxPoint> offset;
    PxHorizontalAlign horizontalAlign = PxHorizontalAlign::CENTER;
    PxVerticalAlign verticalAlign = PxVerticalAlign::CENTER;

    // The full update for a window of width × height pixels; restores the
    // game's logical size first.
    void onMeasure(int width, int height);
    virtual void updateGameSize(int width, int height);
    void updateDeviceSize(int width, int height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    // Moves the game's display object to the offset.
    void updateGamePosition();

    PxHorizontalAlign set_horizontalAlign(PxHorizontalAlign value);
    PxVerticalAlign set_verticalAlign(PxVerticalAlign value);
};
