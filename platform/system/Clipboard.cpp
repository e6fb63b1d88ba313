/*
 * Passes text to and from SDL's clipboard, first checking that video is initialised; the text SDL
 * returns is copied and then freed.
 */
#include "platform/system/Clipboard.h"

#include <SDL.h>

namespace platform {

std::string getClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

bool setClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace platform
