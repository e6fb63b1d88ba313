#include "platform/system/Multitouch.h"

#include <SDL.h>

namespace platform {

namespace {
std::string& mode() {
    static std::string m = multitouch::TOUCH_POINT;
    return m;
}
// SDL names touch devices but not how many fingers each can follow; a
// touch screen commonly follows ten.
constexpr int kPointsPerDevice = 10;
} // namespace

int maxTouchPoints() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    return SDL_GetNumTouchDevices() > 0 ? kPointsPerDevice : 0;
}

const std::string& multitouchInputMode() { return mode(); }

void setMultitouchInputMode(const std::string& m) {
    if (m == multitouch::TOUCH_POINT || m == multitouch::GESTURE || m == multitouch::NONE) mode() = m;
}

} // namespace platform
