#pragma once
// Engine rendering tests: the platform tests' GL fixture and pixel helpers
// with a hidden context of the game's size (theirs is smaller than a
// camera). Tests skip (not fail) when the machine offers no GL at all.
#include "platform/gl/GLTestSupport.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pixietest {

using platform::testing::near;

// Writes a 1280 × 720 frame read back from the stage to screenshots/<name>
// beside the test program, for the pictures worth looking at.
inline void saveScreenshot(const std::vector<uint32_t>& px, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        rgba[i * 4] = (px[i] >> 16) & 0xFF;
        rgba[i * 4 + 1] = (px[i] >> 8) & 0xFF;
        rgba[i * 4 + 2] = px[i] & 0xFF;
        rgba[i * 4 + 3] = 0xFF;
    }
    EXPECT_TRUE(stbi_write_png(("screenshots/" + name).c_str(), 1280, 720, 4, rgba.data(), 1280 * 4));
}

class PixieGLTest : public platform::testing::GLTest {
public:
    static void SetUpTestSuite() {
        context() = std::make_unique<platform::OffscreenContext>(1280, 720);
        if (!context()->ok()) return;
        context()->makeCurrent();
        renderer() = std::make_unique<platform::Renderer>();
    }
};

} // namespace pixietest
