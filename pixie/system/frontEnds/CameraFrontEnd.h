#pragma once
// PxG.cameras: the game's cameras in drawing order (later ones on top), the
// default draw targets, the signals of cameras added, removed and resized,
// and the frame's camera work: update each step; lock, render and unlock
// around each draw. A camera's ID is its index in `list`.
//
// Every state switch calls reset(), so a state starts with exactly one
// camera, PxG.camera, at the full game size; cameras a state adds are
// destroyed at the next switch.
#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxSignal.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxCamera;

class CameraFrontEnd : public rt::Object {
    PX_CLASS(CameraFrontEnd, rt::Object)
public:
    CameraFrontEnd();
    ~CameraFrontEnd() override;

    rt::Ref<PxArray<PxCamera>> list;
    rt::Ref<PxArray<PxCamera>> defaults;
    // Each carries the camera.
    rt::Ref<PxSignal1> cameraAdded;
    rt::Ref<PxSignal1> cameraRemoved;
    rt::Ref<PxSignal1> cameraResized;
    bool useBufferLocking = false; // blit mode only

    // The main camera's background colour; black without one.
    uint32_t get_bgColor() const;
    uint32_t set_bgColor(uint32_t color);

    rt::Ref<PxCamera> add(const rt::Ref<PxCamera>& camera, bool defaultDrawTarget = true);
    void remove(const rt::Ref<PxCamera>& camera, bool destroy = true);
    void reset(const rt::Ref<PxCamera>& newCamera = nullptr);
    void setDefaultDrawTarget(const rt::Ref<PxCamera>& camera, bool value);

    // The same callback goes to every camera, so it runs once per camera.
    void flash(uint32_t color = 0xFFFFFFFF, double duration = 1, const rt::Callback<void()>& onComplete = {},
               bool force = false);
    void fade(uint32_t color = 0xFF000000, double duration = 1, bool fadeIn = false,
              const rt::Callback<void()>& onComplete = {}, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, const rt::Callback<void()>& onComplete = {},
               bool force = true, int axes = 0x11);

    void update(double elapsed);
    void lock();
    void render();
    void unlock();
    void resize();
};
