#include "pixie/PxCamera.h"

#include "pixie/PxG.h"
#include "pixie/math/PxRect.h"

rt::Ref<PxCameraList> PxCamera::_defaultCameras;

PxCamera::PxCamera(int newX, int newY, int newWidth, int newHeight, double newZoom)
    : x(newX), y(newY), width(newWidth < 1 ? PxG::width : newWidth), height(newHeight < 1 ? PxG::height : newHeight),
      zoom(newZoom == 0 ? 1 : newZoom), scroll(PxPoint::get()) {
    viewOffsetWidth = width;
    viewOffsetHeight = height;
}

PxCamera::~PxCamera() = default;

rt::Ref<PxRect> PxCamera::transformRect(const rt::Ref<PxRect>& rect) { return rect; }

PX_REGISTER(PxCamera, "pixie.PxCamera") {
    r.staticField("_defaultCameras", &PxCamera::_defaultCameras);
    r.field("x", &PxCamera::x);
    r.field("y", &PxCamera::y);
    r.field("width", &PxCamera::width);
    r.field("height", &PxCamera::height);
    r.field("zoom", &PxCamera::zoom);
    r.field("scroll", &PxCamera::scroll);
    r.field("pixelPerfectRender", &PxCamera::pixelPerfectRender);
    r.field("viewOffsetX", &PxCamera::viewOffsetX);
    r.field("viewOffsetY", &PxCamera::viewOffsetY);
    r.field("viewOffsetWidth", &PxCamera::viewOffsetWidth);
    r.field("viewOffsetHeight", &PxCamera::viewOffsetHeight);
    r.method("transformRect", &PxCamera::transformRect);
}
