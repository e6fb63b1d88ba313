#pragma once
// The camera as far as the object root needs it: the default camera list
// that objects without cameras of their own draw to. The camera front end
// fills the list; until then it is null and objects have no camera.
#include "pixie/PxBasic.h"

class PxCamera : public PxBasic {
    PX_CLASS(PxCamera, PxBasic)
public:
    PxCamera() = default;
    explicit PxCamera(rt::EmptyInit e) : PxBasic(e) {}

    // The cameras of objects without their own; groups swap it while their
    // members draw.
    static rt::Ref<PxCameraList> _defaultCameras;
};
