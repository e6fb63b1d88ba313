#pragma once
// Engine rendering tests: the platform tests' GL fixture and pixel helpers
// with a hidden context of the game's size (theirs is smaller than a
// camera). Tests skip (not fail) when the machine offers no GL at all.
#include "platform/gl/GLTestSupport.h"

namespace pixietest {

using platform::testing::near;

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
