#pragma once
// What GL tests and benchmarks share without pulling in a test framework: a
// hidden context with a renderer on it, and a shader in the engine's quad
// layout (a per-vertex `alpha` attribute, four values per quad).
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"

#include <memory>

namespace platform::testing {

// The renderer stays null when the machine offers no GL at all; callers
// skip then. Close before the context's thread ends: the renderer must go
// before its context.
struct OffscreenGL {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;

    void open(int width, int height) {
        context = std::make_unique<OffscreenContext>(width, height);
        if (!context->ok()) return;
        context->makeCurrent();
        renderer = std::make_unique<Renderer>();
    }
    void close() {
        renderer.reset();
        context.reset();
    }
};

inline constexpr const char* kAlphaQuadVertex = R"(
#pragma header
attribute float alpha;
void main(void) {
#pragma body
openfl_Alphav = openfl_Alpha * alpha;
}
)";
inline constexpr const char* kAlphaQuadFragment = R"(
#pragma header
void main(void) {
gl_FragColor = texture2D(bitmap, openfl_TextureCoordv) * openfl_Alphav;
}
)";

} // namespace platform::testing
