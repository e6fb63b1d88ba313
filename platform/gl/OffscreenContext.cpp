#include "platform/gl/OffscreenContext.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

namespace platform {

namespace {
// Keeps every library loaded so far (the GL driver included) in memory
// until exit. The driver is otherwise unloaded with the last context, and
// the leak checker can no longer name what it left behind, so the GL
// suppressions of the sanitizer build stop matching.
int pinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
} // namespace

OffscreenContext::OffscreenContext(int width, int height) {
    // Without a display, SDL's offscreen driver gives Mesa a surfaceless
    // EGL context.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("tamblo-offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                     height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        error_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        error_ = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    window_ = w;
    context_ = c;
    ok_ = true;
    dl_iterate_phdr(&pinLibrary, nullptr);
}

OffscreenContext::~OffscreenContext() {
    if (!ok_) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenContext::makeCurrent() {
    if (ok_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void OffscreenContext::swap() {
    if (ok_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

} // namespace platform
