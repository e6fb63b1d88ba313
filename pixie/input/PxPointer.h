#pragma once
// Anything that points (the mouse, each touch): a position in game pixels
// and, from it, the position seen by any camera.
//
// The stages: the platform position in the game object's local coordinates
// divided by the scale mode's scale and truncated toward zero (game
// pixels, _globalScreenX/Y); per camera a screen position, which keeps a
// camera zoomed about its centre under the pointer; a world position (the
// screen position plus the camera's scroll). x, y, screenX and screenY are
// those of PxG.camera, truncated toward zero.
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxBasic;
class PxCamera;

class PxPointer : public rt::Object {
    PX_CLASS(PxPointer, rt::Object)
public:
    using PointRef = rt::Ref<PxPoint>;

    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t _globalScreenX = 0;
    int32_t _globalScreenY = 0;

    // Scratch for the position operations of every pointer; made once, not
    // from the pool. Its value between calls means nothing.
    static PxPoint& cachedPoint();

    // A null camera means PxG.camera; a null point a new pooled point owned
    // by the caller. Without any camera the game pixels are the screen.
    PointRef getScreenPosition(PxCamera* camera = nullptr, const PointRef& point = nullptr) const;
    PointRef getWorldPosition(PxCamera* camera = nullptr, const PointRef& point = nullptr) const;
    PointRef getPositionInCameraView(PxCamera* camera = nullptr, const PointRef& point = nullptr) const;
    PointRef getPosition(const PointRef& point = nullptr) const;

    // Whether the world position on PxG.camera lies on the object, as seen
    // through the camera; a group (or sprite group) is hit through any
    // existing member, searched to any depth.
    bool overlaps(PxBasic* objectOrGroup, PxCamera* camera = nullptr) const;

    // Takes a position in the game object's local coordinates.
    void setGlobalScreenPositionUnsafe(double newX, double newY);
    void updatePositions();

    std::string toString() const override;

protected:
    // Game pixels from the game object's local coordinates.
    void setGlobalFromLocal(double localX, double localY);

private:
    // The screen position on the camera without allocating: (sx, sy).
    void screenOn(PxCamera* camera, double& sx, double& sy) const;
};
