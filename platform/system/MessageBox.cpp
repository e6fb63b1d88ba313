#include "platform/system/MessageBox.h"

#include "runtime/EntryGuard.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool messageBoxHasDisplay() {
    // Runs on a virtual screen (CI under Xvfb) set this: a box there would
    // wait for a click that never comes.
    const char* noDialogs = std::getenv("TAMBLO_NO_DIALOGS");
    if (noDialogs && *noDialogs && std::strcmp(noDialogs, "0") != 0) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void showMessageBox(const std::string& caption, const std::string& text) {
    // Always on the terminal too: a player who started the game from a
    // console sees why it stopped even after the box is closed.
    std::string line = caption + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (messageBoxHasDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

namespace {
void guardHandler(const std::string& caption, const std::string& text) { showMessageBox(caption, text); }
} // namespace

void installMessageBox() { rt::setMessageBoxHandler(&guardHandler); }

} // namespace platform
