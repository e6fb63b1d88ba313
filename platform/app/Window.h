#pragma once
// The one window: an SDL window with an OpenGL 2.1 (compatibility) context,
// the stage that fills it and the renderer that draws the stage into it.
// The window owns the context; the renderer is made once the context is
// current and goes before it.
#include "platform/app/WindowAttributes.h"
#include "runtime/Object.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class Renderer;
class Stage;

class Window {
public:
    // Opens the window. Throws rt::Error when SDL, the window or the GL
    // context cannot be made.
    explicit Window(const WindowAttributes& attributes);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Stage& stage() const { return *stage_; }
    Renderer* renderer() const { return renderer_.get(); }
    SDL_Window* sdlWindow() const { return window_; }
    uint32_t id() const;
    const WindowAttributes& attributes() const { return attributes_; }
    // The rendering context's type, as the engine asks for it: "opengl".
    std::string contextType() const { return "opengl"; }

    int width() const;
    int height() const;
    void resize(int width, int height);
    const std::string& title() const { return attributes_.title; }
    void setTitle(const std::string& title);

    bool fullscreen() const;
    // Desktop-sized full screen, or back to the window; the stage's display
    // state follows. False when the window system refused.
    bool setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    bool vsync() const { return attributes_.vsync; }
    // Draws the stage (the renderer clears to the stage colour first) and
    // shows the frame.
    void render();
    void makeCurrent();
    // Runs after the stage is drawn and before the frame is shown, while
    // the picture can still be read back.
    std::function<void()> onDrawn;

private:
    WindowAttributes attributes_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    rt::Ref<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
};

} // namespace platform
