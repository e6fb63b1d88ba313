#pragma once
// The 1280x720 world that frame benchmarks draw into: tile rendering only,
// through a fresh camera front end's default camera, which is returned.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"

namespace bench {
inline rt::Ref<PxCamera> tileWorld() {
    PxG::staticInit();
    PxG::width = PxG::initialWidth = 1280;
    PxG::height = PxG::initialHeight = 720;
    PxG::renderTile = true;
    PxG::renderBlit = false;
    PxG::cameras = rt::make<CameraFrontEnd>();
    PxG::cameras->reset();
    return PxG::camera;
}

// One frame as the game draws it: draws() queues onto the cameras, which
// then render; the count of camera draw items rendered (batches handed to
// the canvas, not GL calls) starts from 0 for the frame.
template <class F>
void drawFrame(F&& draws) {
    PxDrawBaseItem::drawCalls = 0;
    PxG::cameras->lock();
    draws();
    PxG::cameras->render();
    PxG::cameras->unlock();
}
}  // namespace bench
