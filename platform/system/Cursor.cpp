#include "platform/system/Cursor.h"

#include <SDL.h>

namespace platform {

void setSystemCursorVisible(bool visible) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool isSystemCursorVisible() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace platform
