// Saves the whole X screen ($DISPLAY) as a PNG once a delay has passed:
//   screen_capture <output.png> [delay ms] [longest wait ms] [x y w h]
// The program tests use it to keep a picture of the running game on a
// virtual screen. A loaded machine can take longer than the delay to show
// the first frame, so while the screen (or the given area of it) is still
// all black the capture is retried until the longest wait has passed.
// The delay may instead be "x,y,rrggbb": the picture is taken as soon as
// the pixel at (x, y) is within 48 of that colour on each channel, for
// what shows only briefly (a short video); when the colour has not shown
// by the longest wait, the picture is kept all the same and the exit
// status is 1.
#include "platform/assets/PngEncoder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

bool grab(Display* display, int& width, int& height, std::vector<uint32_t>& argb) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    argb.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const uint32_t r = uint32_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            const uint32_t g = uint32_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            const uint32_t b = uint32_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            argb[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    XDestroyImage(image);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_capture <output.png> [delay ms] [longest wait ms] [x y w h]\n");
        return 2;
    }
    int waitX = 0, waitY = 0;
    unsigned long waitColour = 0;
    const bool colourWait = argc > 2 && std::sscanf(argv[2], "%d,%d,%lx", &waitX, &waitY, &waitColour) == 3;
    if (argc > 2 && !colourWait) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(argc > 3 ? std::atoi(argv[3]) : 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_capture: cannot open the display\n");
        return 1;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    bool colourShown = !colourWait;
    for (;;) {
        if (!grab(display, width, height, argb)) {
            std::fprintf(stderr, "screen_capture: cannot read the screen\n");
            XCloseDisplay(display);
            return 1;
        }
        if (colourWait) {
            const bool inside = waitX >= 0 && waitY >= 0 && waitX < width && waitY < height;
            const uint32_t p = inside ? argb[size_t(waitY) * size_t(width) + size_t(waitX)] : 0;
            colourShown = inside;
            for (int shift : {0, 8, 16})
                colourShown = colourShown && std::abs(int((p >> shift) & 0xFF) - int((waitColour >> shift) & 0xFF)) <= 48;
            if (colourShown || std::chrono::steady_clock::now() >= giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        int left = 0, top = 0, right = width, bottom = height;
        if (argc > 7) {
            left = std::clamp(std::atoi(argv[4]), 0, width);
            top = std::clamp(std::atoi(argv[5]), 0, height);
            right = std::clamp(left + std::atoi(argv[6]), left, width);
            bottom = std::clamp(top + std::atoi(argv[7]), top, height);
        }
        bool drawn = false;
        for (int y = top; y < bottom && !drawn; ++y)
            for (int x = left; x < right && !drawn; ++x) drawn = (argb[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF) != 0;
        if (drawn || std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    XCloseDisplay(display);
    const std::vector<uint8_t> png = platform::png::encode(uint32_t(width), uint32_t(height), argb.data());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!colourShown) std::fprintf(stderr, "screen_capture: the screen never showed %s\n", argv[2]);
    return out && colourShown ? 0 : 1;
}
