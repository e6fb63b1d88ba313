#pragma once
// What the one window is made with, and the command line that may adjust it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowAttributes {
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    std::optional<double> frameRate;  // unset: 60
    bool fullscreen = false;
    int height = 720;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    bool resizable = true;
    std::string title = "Tamblo";
    int width = 1280;
    std::optional<int> x;  // unset: centred
    std::optional<int> y;

    // The render context.
    int antialiasing = 0;
    uint32_t background = 0x000000;  // 24-bit RGB
    int colorDepth = 32;
    bool depth = true;
    bool hardware = true;
    bool stencil = true;
    std::string type;  // unset: "opengl"
    bool vsync = false;
};

struct CommandLineResult {
    bool verbose = false;               // "-v"
    std::vector<std::string> unhandled; // everything else, in order
};

// Applies every "--window-<attribute>=<value>" argument (attribute names as
// the fields above, any case; booleans "true"/"false"/"1"/"0"; numbers in
// decimal, the background also "0x" hexadecimal) and "-v". An unknown
// attribute is traced and ignored; a value that does not fit its attribute
// throws rt::Error naming the argument, before any window exists.
CommandLineResult applyCommandLine(WindowAttributes& attributes, const std::vector<std::string>& args);

} // namespace platform
