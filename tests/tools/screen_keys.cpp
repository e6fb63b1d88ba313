// Presses keys on the X screen ($DISPLAY) through the XTEST extension, as a
// player at the keyboard would:
//   screen_keys <wait> <key> [<wait> <key>]...
// Each key is an X key name ("Return", "Down", "space") held for 150 ms
// after its wait: the game sees a key only when a frame falls between its
// press and its release, and a loaded machine draws few frames a second. A wait is either milliseconds or "x,y,rrggbb": until the
// pixel at (x, y) is within 48 of that colour on each channel (at most a
// minute), then half a second more, so a loaded machine that is slow to
// reach a screen gets its key there all the same. The program tests use it
// to walk the running game from screen to screen on a virtual display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

namespace {
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool pixelNear(Display* display, int x, int y, unsigned long rgb) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long p = XGetPixel(image, 0, 0);
    auto channel = [&](unsigned long mask) { return int((p & mask) >> __builtin_ctzl(mask)); };
    const int r = channel(image->red_mask), g = channel(image->green_mask), b = channel(image->blue_mask);
    XDestroyImage(image);
    return std::abs(r - int((rgb >> 16) & 0xFF)) <= 48 && std::abs(g - int((rgb >> 8) & 0xFF)) <= 48 &&
           std::abs(b - int(rgb & 0xFF)) <= 48;
}

// Waits as the argument says; false when the colour never showed.
bool wait(Display* display, const char* how) {
    int x = 0, y = 0;
    unsigned long rgb = 0;
    if (std::sscanf(how, "%d,%d,%lx", &x, &y, &rgb) != 3) {
        sleepMs(std::atoi(how));
        return true;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pixelNear(display, x, y, rgb)) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        sleepMs(100);
    }
    sleepMs(500);
    return true;
}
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
        if (!wait(display, argv[i])) {
            std::fprintf(stderr, "screen_keys: the screen never showed %s\n", argv[i]);
            XCloseDisplay(display);
            return 1;
        }
        const KeySym sym = XStringToKeysym(argv[i + 1]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            std::fprintf(stderr, "screen_keys: no key \"%s\"\n", argv[i + 1]);
            XCloseDisplay(display);
            return 1;
        }
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        sleepMs(150);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
