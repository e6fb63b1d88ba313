#pragma once
// The system clipboard for a test that runs without the game's window: the
// clipboard lives in SDL's video, which the game starts with its window, and
// the test display driver keeps it in memory.
#include <SDL2/SDL.h>

namespace testclipboard {

struct ScopedVideo {
    ScopedVideo() : ok(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~ScopedVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ScopedVideo(const ScopedVideo&) = delete;
    ScopedVideo& operator=(const ScopedVideo&) = delete;
    const bool ok;
};

} // namespace testclipboard
