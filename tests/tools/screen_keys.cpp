// Presses keys on the X screen ($DISPLAY) through the XTEST extension, as a
// player at the keyboard would:
//   screen_keys <wait ms> <key> [<wait ms> <key>]...
// Each key is an X key name ("Return", "Down", "space") pressed for 50 ms
// after its wait. The program tests use it to walk the running game from
// screen to screen on a virtual display.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: screen_keys <wait ms> <key> [<wait ms> <key>]...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_keys: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "screen_keys: the display has no XTEST extension\n");
        XCloseDisplay(display);
        return 1;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        sleepMs(std::atoi(argv[i]));
        const KeySym sym = XStringToKeysym(argv[i + 1]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            std::fprintf(stderr, "screen_keys: no key \"%s\"\n", argv[i + 1]);
            XCloseDisplay(display);
            return 1;
        }
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        sleepMs(50);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
