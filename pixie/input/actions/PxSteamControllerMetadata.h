#pragma once
// One controller of the controller interface. None is ever reported here.
#include "pixie/input/PxInput.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxSteamControllerMetadata : public rt::Object {
    PX_CLASS(PxSteamControllerMetadata, rt::Object)
public:
    int32_t handle = -1;
    int32_t actionSet = -1;
    bool active = false;
    rt::Ref<PxInput> connected = rt::make<PxInput>(0);
};
