#pragma once
// Engine rendering tests: the platform tests' GL fixture and pixel helpers
// with a hidden context of the game's size (theirs is smaller than a
// camera). Tests skip (not fail) when the machine offers no GL at all.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "platform/gl/GLTestSupport.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pixietest {

using platform::testing::near;

// Writes a frame read back from the stage (1280 × 720 unless told) to
// screenshots/<name> beside the test program, for the pictures worth
// looking at.
inline void saveScreenshot(const std::vector<uint32_t>& px, const std::string& name, int width = 1280,
                           int height = 720) {
    std::filesystem::create_directories("screenshots");
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        rgba[i * 4] = (px[i] >> 16) & 0xFF;
        rgba[i * 4 + 1] = (px[i] >> 8) & 0xFF;
        rgba[i * 4 + 2] = px[i] & 0xFF;
        rgba[i * 4 + 3] = 0xFF;
    }
    EXPECT_TRUE(stbi_write_png(("screenshots/" + name).c_str(), width, height, 4, rgba.data(), width * 4));
}

class PixieGLTest : public platform::testing::GLTest {
public:
    static void SetUpTestSuite() {
        context() = std::make_unique<platform::OffscreenContext>(1280, 720);
        if (!context()->ok()) return;
        context()->makeCurrent();
        renderer() = std::make_unique<platform::Renderer>();
    }

    // One frame of the game's drawing: the draw-call counter zeroed,
    // cameras locked, the draws, cameras rendered and unlocked, then the
    // stage; pixels as 0xAARRGGBB.
    std::vector<uint32_t> gameFrame(platform::Stage& stage, const std::function<void()>& draws) {
        PxDrawBaseItem::drawCalls = 0;
        PxG::cameras->lock();
        draws();
        PxG::cameras->render();
        PxG::cameras->unlock();
        return renderStage(stage);
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * 1280 + x]; }
};

// A black 1280 × 720 stage over a world set up for each test (World has
// setUp and tearDown), with cameras placed on it as the game places them.
template <class World>
class StageGLTest : public PixieGLTest {
protected:
    void SetUp() override {
        PixieGLTest::SetUp();
        if (IsSkipped()) return;
        world_.setUp();
        stage = rt::make<platform::Stage>(1280, 720, 0xFF000000);
    }
    void TearDown() override {
        if (!stage) return;
        stage->removeChildren();
        world_.tearDown();
    }

    // A camera on the stage, on a black background.
    rt::Ref<PxCamera> camera(int x = 0, int y = 0, int w = 0, int h = 0, double zoom = 0) {
        auto cam = PxG::cameras->add(rt::make<PxCamera>(x, y, w, h, zoom));
        cam->bgColor = 0xFF000000;
        stage->addChild(cam->flashSprite);
        return cam;
    }

    rt::Ref<platform::Stage> stage;

private:
    World world_;
};

} // namespace pixietest
