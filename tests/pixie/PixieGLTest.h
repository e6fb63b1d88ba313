#pragma once
// Engine rendering tests: a hidden GL context of the game's size (the
// platform tests' context is smaller than a camera) and a renderer, with
// the platform tests' pixel helpers. Tests skip (not fail) when the machine
// offers no GL at all.
#include "platform/gl/GLTestSupport.h"

namespace pixietest {

using platform::testing::near;

class PixieGLTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        context() = std::make_unique<platform::OffscreenContext>(1280, 720);
        if (!context()->ok()) return;
        context()->makeCurrent();
        renderer() = std::make_unique<platform::Renderer>();
    }
    static void TearDownTestSuite() {
        renderer().reset();
        context().reset();
    }
    void SetUp() override {
        if (!renderer()) GTEST_SKIP() << "no GL context: " << (context() ? context()->error() : "");
    }

    static std::unique_ptr<platform::OffscreenContext>& context() {
        static std::unique_ptr<platform::OffscreenContext> c;
        return c;
    }
    static std::unique_ptr<platform::Renderer>& renderer() {
        static std::unique_ptr<platform::Renderer> r;
        return r;
    }

    // Renders the stage; pixels as 0xAARRGGBB, top row first.
    std::vector<uint32_t> renderStage(platform::Stage& stage) {
        stage.render(*renderer());
        return platform::testing::GLTest::toArgb(renderer()->readPixels(0, 0, stage.stageWidth(), stage.stageHeight()));
    }
    static std::string hex(uint32_t c) { return platform::testing::GLTest::hex(c); }
};

} // namespace pixietest
