#pragma once
// What the machine offers for touch input, and how the application passes
// touches on: "touchPoint" (each finger as "touchBegin", "touchMove" and
// "touchEnd" stage events, the default), "gesture" (taken as touch points:
// no gestures are recognised) or "none" (no touch events; the system still
// turns the first finger into mouse events).
#include <string>

namespace platform {

namespace multitouch {
inline constexpr const char* TOUCH_POINT = "touchPoint";
inline constexpr const char* GESTURE = "gesture";
inline constexpr const char* NONE = "none";
} // namespace multitouch

// 0 when no touch device is known (also before the video system starts).
int maxTouchPoints();
const std::string& multitouchInputMode();
// An unknown mode is ignored.
void setMultitouchInputMode(const std::string& mode);

} // namespace platform
