#pragma once
// Sprites drawn by the default camera onto a 1280 × 720 stage and read back
// from a headless GL context. Tests skip (not fail) when the machine offers no GL.
#include "pixie/PixieGLTest.h"
#include "pixie/SpriteFixture.h"

#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include <string>
#include <vector>

namespace pixietest {

class SpriteStageTest : public PixieGLTest {
protected:
    static constexpr uint32_t kStageColor = 0xFF000000;

    void SetUp() override {
        PixieGLTest::SetUp();
        if (IsSkipped()) return;
        world_.setUp();
        stage = rt::make<platform::Stage>(1280, 720, kStageColor);
        PxG::cameras->reset();
        PxG::camera->bgColor = kStageColor;
        stage->addChild(PxG::camera->flashSprite);
    }
    void TearDown() override {
        if (!stage) return;
        stage->removeChildren();
        world_.tearDown();
    }

    // One frame of the game's drawing; pixels as 0xAARRGGBB.
    std::vector<uint32_t> frame(const std::vector<rt::Ref<PxSprite>>& sprites) {
        PxG::cameras->lock();
        for (const auto& s : sprites) s->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        return renderStage(*stage);
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * 1280 + x]; }

    static void save(const std::vector<uint32_t>& px, const std::string& name) { saveScreenshot(px, name); }

    rt::Ref<platform::Stage> stage;

private:
    SpriteWorld world_;
};

} // namespace pixietest
