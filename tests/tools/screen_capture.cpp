// Saves the whole X screen ($DISPLAY) as a PNG once a delay has passed:
//   screen_capture <output.png> [delay ms]
// The program tests use it to keep a picture of the running game on a
// virtual screen.
#include "platform/assets/PngEncoder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_capture <output.png> [delay ms]\n");
        return 2;
    }
    if (argc > 2) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_capture: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image) {
        std::fprintf(stderr, "screen_capture: cannot read the screen\n");
        XCloseDisplay(display);
        return 1;
    }
    const int width = attributes.width, height = attributes.height;
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const uint32_t r = uint32_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            const uint32_t g = uint32_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            const uint32_t b = uint32_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            argb[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    const std::vector<uint8_t> png = platform::png::encode(uint32_t(width), uint32_t(height), argb.data());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return out ? 0 : 1;
}
