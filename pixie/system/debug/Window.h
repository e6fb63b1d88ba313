#pragma once
// A floating debugger panel on the display list (stage pixels, not the
// cameras' world): a translucent body under a dark header strip with a
// title and an optional icon, a shadow line below, an optional resize
// handle in the lower right corner and an optional close button. Dragged by
// its header, resized by its handle (never below 50 × 30, never beyond its
// bounds), kept inside its bounds, brought to the front when pressed.
//
// A window without a close button has a save index (windowAmount counts
// them) and keeps its visibility in the bound default save slot under
// "windowSettings", a list of booleans: the first such window finds ten
// `true`s stored for it, later ones read their own entry, and a missing
// entry (the eleventh window on) or a damaged value starts the window
// hidden. Without a bound slot nothing is read or written.
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
class TextField;
} // namespace platform
class PxSystemButton;

class Window : public platform::Sprite {
    PX_CLASS(Window, platform::Sprite)
public:
    static uint32_t BG_COLOR;
    static uint32_t HEADER_COLOR;
    static double HEADER_ALPHA;
    static int HEADER_HEIGHT;
    static int windowAmount;

    explicit Window(const std::string& title, const rt::Ref<platform::BitmapData>& icon = nullptr, double width = 0,
                    double height = 0, bool resizable = true, std::optional<platform::Rectangle> bounds = std::nullopt,
                    bool closable = false, bool alwaysOnTop = true);
    ~Window() override;

    // Cleared by destroy.
    std::optional<platform::Point> minSize;
    std::optional<platform::Point> maxSize;
    // A button elsewhere that mirrors the visibility (toggled while hidden);
    // set by the window's owner.
    rt::Ref<PxSystemButton> toggleButton;

    // The truncated absolute values, then held to the size limits.
    void resize(double width, double height);
    void reposition(double x, double y);
    // Takes new bounds (and the size limit they give) for the next resize;
    // the size stays as it is until then.
    void updateBounds(std::optional<platform::Rectangle> bounds);
    // Shows or hides; stores the state for a window with a save index, and
    // brings a shown window to the front when it stays on top.
    virtual void setVisible(bool value);
    virtual void toggleVisible();
    void putOnTop();
    // Called once a frame by the debugger; nothing here.
    virtual void update() {}
    void close();
    // Lets go of the pictures, the close button and the stage listeners.
    virtual void destroy();

    // The parts, open to scripts and subclasses as the rest of the engine's
    // fields are.
    int _width = 0;
    int _height = 0;
    std::optional<platform::Rectangle> _bounds;
    rt::Ref<platform::Bitmap> _background;
    rt::Ref<platform::Bitmap> _header;
    rt::Ref<platform::Bitmap> _shadow;
    rt::Ref<platform::TextField> _title;
    rt::Ref<platform::Bitmap> _handle;
    rt::Ref<platform::Bitmap> _icon;
    rt::Ref<PxSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    std::optional<platform::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    bool _alwaysOnTop = true;
    int _id = 0;

protected:
    void bound();
    void updateSize();

private:
    void init();
    void onMouseMove();
    void onMouseDown();
    void onMouseUp();
    void loadSaveData();
    void stopListening();

    platform::ListenerId frameListener_ = 0;
    platform::ListenerId downListener_ = 0;
    platform::ListenerId moveListener_ = 0;
    platform::ListenerId upListener_ = 0;
    rt::Weak<platform::Stage> listenedStage_;
};
