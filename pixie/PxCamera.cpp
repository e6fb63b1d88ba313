#include "pixie/PxCamera.h"

rt::Ref<PxCameraList> PxCamera::_defaultCameras;

PX_REGISTER(PxCamera, "pixie.PxCamera") { r.staticField("_defaultCameras", &PxCamera::_defaultCameras); }
