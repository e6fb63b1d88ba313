#pragma once
// Stand-in for the camera until the camera issue replaces this file in
// place: the default camera list that objects without cameras of their own
// draw to, and the view fields objects read to place themselves on screen
// (scroll, zoom, size, the view edges and the pixel-snapping flag).
#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"

class PxRect;

class PxCamera : public PxBasic {
    PX_CLASS(PxCamera, PxBasic)
public:
    // A width or height below 1 takes the game's size; zoom 0 is 1.
    explicit PxCamera(int x = 0, int y = 0, int width = 0, int height = 0, double zoom = 0);
    explicit PxCamera(rt::EmptyInit e) : PxBasic(e) {}
    ~PxCamera() override;

    // The cameras of objects without their own; groups swap it while their
    // members draw.
    static rt::Ref<PxCameraList> _defaultCameras;

    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    double zoom = 1;
    // World position shown at the view's top-left at zoom 1.
    rt::Ref<PxPoint> scroll;
    bool pixelPerfectRender = false;
    // The view-space range the camera shows; at the creation zoom the
    // whole view, 0 … width and 0 … height.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;

    // Tile rendering needs no correction: the rectangle comes back as is.
    rt::Ref<PxRect> transformRect(const rt::Ref<PxRect>& rect);
};
