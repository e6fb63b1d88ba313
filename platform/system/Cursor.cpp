#include "platform/system/Cursor.h"

#include <SDL.h>

namespace platform {

namespace {
// The last visibility asked for (SDL shows its cursor at first).
bool g_wanted = true;
} // namespace

void setSystemCursorVisible(bool visible) {
    g_wanted = visible;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool isSystemCursorVisible() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return g_wanted;
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace platform
