#pragma once
// The tracker panel's window: a watch window with nothing of its own yet.
#include "pixie/system/debug/watch/Watch.h"

class Tracker : public Watch {
    PX_CLASS(Tracker, Watch)
public:
    // Window's arguments, passed on as they are.
    explicit Tracker(const std::string& title, const rt::Ref<platform::BitmapData>& icon = nullptr, double width = 0,
                     double height = 0, bool resizable = true, std::optional<platform::Rectangle> bounds = std::nullopt,
                     bool closable = false, bool alwaysOnTop = true)
        : Watch(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};
