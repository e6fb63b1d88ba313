#pragma once
// A small dark box of text on the display list: shown 10 pixels right of
// and below the pointer while the pointer is over its owner, or placed and
// shown by a tool itself. The box is its text plus 4 pixels each side (or a
// fixed width and height given by resize), kept on the stage.
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Bitmap;
class Event;
class TextField;
} // namespace platform

class TooltipOverlay : public platform::Sprite {
    PX_CLASS(TooltipOverlay, platform::Sprite)
public:
    static uint32_t BG_COLOR;
    static double TEXT_ALPHA;
    static int MARGIN_X;
    static int MARGIN_Y;

    // width and height: a fixed box size; 0 fits the text.
    TooltipOverlay(const rt::Ref<platform::DisplayObject>& owner, const std::string& text, double width = 0,
                   double height = 0);
    ~TooltipOverlay() override;

    int _width = 0;
    int _height = 0;
    rt::Ref<platform::Bitmap> _background;
    rt::Ref<platform::Bitmap> _shadow;
    rt::Ref<platform::TextField> textField;
    // The object whose hovering shows the overlay (its listeners hold the
    // overlay weakly).
    rt::Ref<platform::DisplayObject> owner;
    // Cleared by destroy.
    std::optional<platform::Point> maxSize;

    void setText(const std::string& text);
    // A fixed size (truncated absolute values; 0 fits the text that way).
    void resize(double width, double height);
    void reposition(double x, double y);
    void setVisible(bool value);
    void toggleVisible();
    void putOnTop();
    void update() {}
    void updateSize();
    // Moves the box back inside the stage.
    void ensureOnScreen();
    // Lets go of its parts and of the owner's listeners; the overlay stays
    // where it is in the display list.
    void destroy();
    void handleMouseEvents(platform::Event& event);

private:
    platform::ListenerId overListener_ = 0;
    platform::ListenerId outListener_ = 0;
};
