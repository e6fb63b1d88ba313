#pragma once
// The 1280x720 world that frame benchmarks draw into: tile rendering only,
// through a fresh camera front end's default camera, which is returned.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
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
}  // namespace bench
