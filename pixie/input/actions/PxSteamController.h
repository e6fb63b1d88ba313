#pragma once
// The controller interface of the action layer. There is no such service on
// this platform, so every question gets a fixed empty answer: no controller,
// handles of -1 (none), action data never active. The action sets and the
// action manager call it on paths that therefore never do anything.
#include "pixie/input/actions/DigitalActionData.h"
#include "pixie/input/actions/PxSteamControllerMetadata.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class PxSteamController : public rt::Object {
    PX_CLASS(PxSteamController, rt::Object)
public:
    static int32_t get_MAX_CONTROLLERS() { return 0; }
    static int32_t get_MAX_ORIGINS() { return 0; }
    static double CONTROLLER_CONNECT_POLL_TIME;
    static double ORIGIN_DATA_POLL_TIME;
    // Null until the first init().
    static rt::Ref<PxArray<PxSteamControllerMetadata>> controllers;
    static rt::Callback<void()> onControllerConnect;
    static rt::Callback<void()> onOriginUpdate;

    // A new empty controller list every time.
    static void init();
    static void clear() {}
    static int32_t getActionSetHandle(const std::optional<std::string>&) { return -1; }
    static int32_t getDigitalActionHandle(const std::optional<std::string>&) { return -1; }
    static int32_t getAnalogActionHandle(const std::optional<std::string>&) { return -1; }
    static rt::Ref<rt::Array> getConnectedControllers() { return rt::make<rt::Array>(); }
    static int32_t getCurrentActionSet(int32_t) { return -1; }
    static int32_t getFirstActiveHandle() { return -1; }
    static void activateActionSet(int32_t, int32_t) {}
    // A new record on every call.
    static rt::Ref<DigitalActionData> getDigitalActionData(int32_t, int32_t) { return rt::make<DigitalActionData>(); }
    static rt::Dynamic getAnalogActionData(int32_t, int32_t, const rt::Dynamic& = rt::Dynamic()) { return {}; }

private:
    PxSteamController() = default;
};
