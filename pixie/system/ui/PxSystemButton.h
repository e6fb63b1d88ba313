#pragma once
// The debugger's small icon button: a sprite showing one bitmap that calls
// its handler when a press on it is released on it. Hovering dims it by 0.2
// while enabled. In toggle mode its alpha shows the state (0.3 toggled, 1.0
// not); every click inverts `toggled`, in either mode.
#include "pixie/util/IPxDestroyable.h"
#include "platform/display/Sprite.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"


namespace platform {
class Bitmap;
class BitmapData;
} // namespace platform

class PxSystemButton : public platform::Sprite, public IPxDestroyable {
    PX_CLASS(PxSystemButton, platform::Sprite)
public:
    using Handler = rt::Callback<void()>;

    explicit PxSystemButton(const rt::Ref<platform::BitmapData>& icon = nullptr, Handler upHandler = nullptr,
                            bool toggleMode = false);
    ~PxSystemButton() override;

    Handler upHandler;
    bool enabled = true;
    bool toggleMode = false;
    bool toggled = false;

    bool set_toggled(bool value);
    // Shows the new picture in place of the old one.
    void changeIcon(const rt::Ref<platform::BitmapData>& icon);
    // Stops listening and lets go of the icon and the handler.
    void destroy() override;

    void onMouseUp();
    void onMouseDown();
    void onMouseOver();
    void onMouseOut();

    const rt::Ref<platform::Bitmap>& icon() const { return _icon; }

private:
    rt::Ref<platform::Bitmap> _icon;
    bool _mouseDown = false;
    platform::ListenerId listeners_[4] = {};
};
