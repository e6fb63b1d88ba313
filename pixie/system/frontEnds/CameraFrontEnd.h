#pragma once
// Minimal form of PxG.cameras: the camera list, its background colour and
// the calls the frame loop makes (reset at state switches, update each
// step, lock/render/unlock around each draw, resize). reset() leaves one
// default camera, which becomes PxG.camera and the default camera list.
// Cameras draw nothing yet; the camera issue replaces this file in place.
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxCamera;

class CameraFrontEnd : public rt::Object {
    PX_CLASS(CameraFrontEnd, rt::Object)
public:
    CameraFrontEnd();
    ~CameraFrontEnd() override;

    rt::Ref<PxArray<PxCamera>> list;

    // The default camera's background colour (ARGB).
    uint32_t get_bgColor() const;
    uint32_t set_bgColor(uint32_t color);

    void reset();
    void update(double elapsed);
    void lock();
    void render();
    void unlock();
    void resize();

private:
    uint32_t bgColor_ = 0xFF000000;
};
