#pragma once
// A hidden SDL window with an OpenGL 2.1 context, for tests, benchmarks and
// tools that render without a visible window. With no display available
// SDL's offscreen video driver (Mesa, EGL) is chosen.
#include <string>

namespace platform {

class OffscreenContext {
public:
    OffscreenContext(int width = 64, int height = 64);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    void makeCurrent();
    void swap();

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool ok_ = false;
    std::string error_;
};

} // namespace platform
