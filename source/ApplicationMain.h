#pragma once
// Start-up: the application's metadata, the one window, the loading screen
// while the asset libraries load, then the game's root object (Main).
#include "platform/app/WindowAttributes.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <map>
#include <string>
#include <vector>

namespace platform {
class Stage;
}

class ApplicationMain : public rt::Object {
    PX_CLASS(ApplicationMain, rt::Object)
public:
    // The command line after the program name, set by the process entry.
    static std::vector<std::string> arguments;

    static int main();
    // Builds and runs the application; returns the loop's exit code.
    static int create(const rt::Dynamic& config);
    // Runs once the libraries are loaded and the loading screen is done.
    static void start(platform::Stage* stage);

    static const std::map<std::string, std::string>& metadata();
    // The window attributes with a configuration's fields (attribute or
    // render-context names) laid over them; other fields are ignored.
    static platform::WindowAttributes windowAttributes(const rt::Dynamic& config);

private:
    ApplicationMain() = default;
};
