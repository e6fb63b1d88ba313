#pragma once
// A hidden GL 2.1 context and a renderer for one test suite, with pixel
// helpers. Tests skip (not fail) when the machine offers no GL at all.
#include "OffscreenGL.h"

#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class GLTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { gl().open(64, 64); }
    static void TearDownTestSuite() { gl().close(); }
    void SetUp() override {
        if (!renderer()) GTEST_SKIP() << "no GL context: " << (context() ? context()->error() : "");
    }

public:
    static OffscreenGL& gl() {
        static OffscreenGL g;
        return g;
    }
    static std::unique_ptr<OffscreenContext>& context() { return gl().context; }
    static std::unique_ptr<Renderer>& renderer() { return gl().renderer; }

    // Renders the stage and returns its pixels as 0xAARRGGBB (opaque: the
    // window is cleared to the stage colour).
    std::vector<uint32_t> renderStage(Stage& stage) {
        stage.render(*renderer());
        auto rgba = renderer()->readPixels(0, 0, stage.stageWidth(), stage.stageHeight());
        return toArgb(rgba);
    }
    static std::vector<uint32_t> toArgb(const std::vector<uint8_t>& rgba) {
        std::vector<uint32_t> out(rgba.size() / 4);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (uint32_t(rgba[i * 4 + 3]) << 24) | (uint32_t(rgba[i * 4]) << 16) |
                     (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
        return out;
    }
    static std::string hex(uint32_t c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", c);
        return buf;
    }
};

// Channel-wise comparison with a tolerance (GPU rounding).
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int s = 0; s < 32; s += 8) {
        const int a = static_cast<int>((actual >> s) & 0xFF), e = static_cast<int>((expected >> s) & 0xFF);
        if (a - e > tolerance || e - a > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "got %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace platform::testing
