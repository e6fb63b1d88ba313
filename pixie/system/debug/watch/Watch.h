#pragma once
// The watch panel's window: a debugger window with nothing of its own yet.
#include "pixie/system/debug/Window.h"

class Watch : public Window {
    PX_CLASS(Watch, Window)
public:
    // Window's arguments, passed on as they are.
    explicit Watch(const std::string& title, const rt::Ref<platform::BitmapData>& icon = nullptr, double width = 0,
                   double height = 0, bool resizable = true, std::optional<platform::Rectangle> bounds = std::nullopt,
                   bool closable = false, bool alwaysOnTop = true)
        : Window(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};
