/*
 * Opens the SDL window, its OpenGL context, the stage and the renderer in that order, since each
 * step relies on the one before, and takes them down in reverse. A frame starts in render(), which
 * has the renderer draw the stage, runs the onDrawn hook and then swaps buffers. Full screen works
 * in both directions: the stage asks for a change through its display state handler, and
 * setFullscreen tells the stage which state the window ended up in.
 */
#include "platform/app/Window.h"

#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "runtime/Error.h"

#include <SDL.h>

namespace platform {

namespace {

// Reads SDL's last error, so call it straight after the failed call, before another SDL call can
// replace the text.
[[noreturn]] void fail(const std::string& what) { throw rt::Error(what + ": " + SDL_GetError()); }

} // namespace

Window::Window(const WindowAttributes& attributes) : attributes_(attributes) {
    // GL attributes are global to SDL and count when a window is created, so leftovers are cleared
    // first and the values set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A depth of 24 or 32 asks for 8 bits a channel; 16 asks for 5-6-5, where green gets the extra
    // bit.
    int channel = attributes.colorDepth >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel == 8 ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, attributes.hardware ? 1 : 0);
    if (attributes.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.antialiasing);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attributes.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (attributes.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attributes.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (attributes.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (attributes.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    int x = attributes.x ? *attributes.x : int(SDL_WINDOWPOS_CENTERED);
    int y = attributes.y ? *attributes.y : int(SDL_WINDOWPOS_CENTERED);

    window_ = SDL_CreateWindow(attributes.title.c_str(), x, y, attributes.width, attributes.height, flags);
    if (!window_ && attributes.antialiasing > 0) {
        // No multisampled visual: a plain one still shows the game.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(attributes.title.c_str(), x, y, attributes.width, attributes.height, flags);
    }
    if (!window_) fail("Could not open the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The text is copied before SDL_DestroyWindow, which may change it. The window is
        // destroyed by hand because a constructor that throws never reaches the destructor.
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        throw rt::Error("Could not create the OpenGL context: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(attributes.vsync ? 1 : 0);

    // The drawable is measured in pixels and can be larger than the window: at a display scale of
    // 2 with high DPI allowed, 1280x720 becomes 2560x1440. The background gets full alpha, so
    // 0x123456 becomes 0xFF123456.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    stage_ = rt::make<Stage>(w > 0 ? w : attributes.width, h > 0 ? h : attributes.height,
                             0xFF000000u | (attributes.background & 0xFFFFFFu));
    stage_->setFrameRate(attributes.frameRate ? *attributes.frameRate : 60.0);
    // Set before the handler below is hooked up, so the opening state cannot call back into
    // setFullscreen.
    if (attributes.fullscreen) stage_->setDisplayStateFromWindow("fullScreenInteractive");
    stage_->onDisplayStateChange = [this](const std::string& state) { setFullscreen(state != "normal"); };

    try {
        renderer_ = std::make_unique<Renderer>();
    } catch (...) {
        // The handler captures this window, so it goes first in case another reference keeps the
        // stage alive. The stage is then let go while the context still exists.
        stage_->onDisplayStateChange = nullptr;
        stage_ = nullptr;
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        throw;
    }
}

Window::~Window() {
    if (stage_) stage_->onDisplayStateChange = nullptr;
    // GL calls act on the current context, so this one must be current while the renderer and
    // stage are released.
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    stage_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void Window::resize(int width, int height) {
    if (width < 1 || height < 1) return;
    SDL_SetWindowSize(window_, width, height);
}

void Window::setTitle(const std::string& title) {
    attributes_.title = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::setFullscreen(bool on) {
    bool ok = SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    // Reports the window's real flags instead of the requested value, so after a refusal the stage
    // still agrees with the window.
    stage_->setDisplayStateFromWindow(fullscreen() ? "fullScreenInteractive" : "normal");
    return ok;
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::render() {
    makeCurrent();
    renderer_->renderStage(*stage_);
    if (onDrawn) onDrawn();
    SDL_GL_SwapWindow(window_);
}

} // namespace platform
