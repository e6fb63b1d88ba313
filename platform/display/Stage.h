#pragma once
// The root of the display tree, one per window.
//
// How the app drives it (all on the main thread):
//   auto stage = rt::make<Stage>(1280, 720); // window size, background colour
//   Renderer renderer;                      // once the GL context is current
//   loop:
//     - window resized        -> stage->resize(w, h)        ("resize")
//     - focus gained / lost   -> stage->setActive(true/false) ("activate" /
//                                "deactivate")
//     - key, text             -> build a KeyboardEvent / TextEvent and
//                                dispatchEvent it (on the focus or stage)
//     - mouse                 -> stage->setMousePosition, then a MouseEvent
//                                through stage->dispatchMouseEvent(event)
//     - once per frame, paced by stage.frameRate():
//         stage->enterFrame();               // "enterFrame" broadcast
//         stage->render(renderer);           // draws into the window
//                                            // framebuffer (bound: 0)
//         SDL_GL_SwapWindow(...)
//   Fullscreen: the engine sets stage->setDisplayState("fullScreen" /
//   "normal"); the app installs onDisplayStateChange to switch the window
//   and reports the outcome back through setDisplayStateFromWindow.
//   The app may read frameRate() every frame: the engine changes it while
//   running (10 while focus is lost).
#include "platform/display/DisplayObject.h"

#include <functional>
#include <string>

namespace platform {

class Renderer;

class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, uint32_t color = 0xFF000000);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Updates the size and dispatches "resize" (also when unchanged: the
    // window layer only calls it on real changes).
    void resize(int width, int height);

    double frameRate() const { return frameRate_; }
    // Rates below 0.01 are raised to 0.01; above 1000 lowered to 1000.
    void setFrameRate(double rate);

    // Background (ARGB; the alpha byte is ignored).
    uint32_t color = 0xFF000000;
    std::string scaleMode = "noScale";
    std::string align = "TL";
    std::string quality = "high";

    // "normal", "fullScreen" or "fullScreenInteractive".
    const std::string& displayState() const { return displayState_; }
    void setDisplayState(const std::string& state);
    // Records what the window did, without asking it again.
    void setDisplayStateFromWindow(const std::string& state) { displayState_ = state; }
    std::function<void(const std::string&)> onDisplayStateChange;

    // The object that receives key events first (null: the stage).
    DisplayObject* focus() const { return focus_.get(); }
    void setFocus(DisplayObject* object) { focus_ = object; }

    double stageMouseX() const { return mouseX_; }
    double stageMouseY() const { return mouseY_; }
    void setMousePosition(double x, double y) {
        mouseX_ = x;
        mouseY_ = y;
    }

    // A pointer event from the window: sent to the object under the
    // pointer that takes it (DisplayObject::mouseEnabled; the stage when
    // none), from which it bubbles up to the stage unless stopped; its
    // localX/localY are set in that object's space. When the object under
    // the pointer changed, "mouseOut" goes first to the one it left (if it
    // is still alive) and "mouseOver" to the new one, both bubbling. The
    // stage itself is under everything and hears those only bubbled up.
    // "mouseLeave" (the pointer left the window) goes to the stage alone,
    // after a "mouseOut" to the object it was over. Returns dispatchEvent's
    // answer.
    bool dispatchMouseEvent(MouseEvent& event);
    // What a pointer at the stage point would reach (the stage when
    // nothing else takes it).
    DisplayObject* pointerTargetAt(double x, double y);

    bool active() const { return active_; }
    // Dispatches "activate" or "deactivate" when the state changes.
    void setActive(bool active);

    // Dispatches "enterFrame" to every display object of the tree that
    // listens for it, the stage first, then in tree order.
    void enterFrame();
    // Draws the tree into the renderer's window framebuffer.
    void render(Renderer& renderer);

private:
    int width_;
    int height_;
    double frameRate_ = 60;
    std::string displayState_ = "normal";
    rt::Weak<DisplayObject> focus_;
    rt::Weak<DisplayObject> hovered_;  // null: the stage
    double mouseX_ = 0, mouseY_ = 0;
    bool active_ = true;
    std::vector<rt::Ref<DisplayObject>> frameListeners_;  // scratch of enterFrame()
};

} // namespace platform
