#include "pixie/system/PxBGSprite.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

PxBGSprite::PxBGSprite() : PxSprite(0, 0) {
    // Without a bitmap cache (before the engine starts) there is nothing to
    // paint with; the sprite then draws nothing.
    if (PxG::bitmap) makeGraphic(1, 1, 0xFFFFFFFF, true, PxG::bitmap->getUniqueKey("bg_graphic_"));
    if (scrollFactor) scrollFactor->set(0, 0);
}

PxBGSprite::~PxBGSprite() = default;

void PxBGSprite::draw() {
    if (!_frame || destroyed()) return;
    rt::Ref<PxCameraList> cameras = get_cameras();
    if (!cameras) return;
    for (int32_t i = 0; i < cameras->length(); ++i) {
        PxCamera* camera = cameras->at(i);
        if (!camera || !camera->visible || !camera->exists) continue;
        PxMatrix& matrix = *read__matrix();
        matrix.identity();
        matrix.scale(camera->viewWidth, camera->viewHeight);
        // The view starts at the view offset, not at 0, once the camera is
        // zoomed: without this a zoomed camera is only partly covered.
        matrix.translate(camera->viewOffsetX, camera->viewOffsetY);
        camera->drawPixels(_frame.get(), framePixels.get(), matrix, &colorTransform);
    }
}

PX_REGISTER(PxBGSprite, "pixie.system.PxBGSprite") { r.constructor<>(); }
