#pragma once
// Sprites drawn by the default camera onto a 1280 × 720 stage and read back
// from a headless GL context. Tests skip (not fail) when the machine offers no GL.
#include "pixie/PixieGLTest.h"
#include "pixie/SpriteFixture.h"

#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include <string>
#include <vector>

namespace pixietest {

class SpriteStageTest : public StageGLTest<SpriteWorld> {
protected:
    static constexpr uint32_t kStageColor = 0xFF000000;

    void SetUp() override {
        StageGLTest::SetUp();
        if (IsSkipped()) return;
        PxG::cameras->reset();
        PxG::camera->bgColor = kStageColor;
        stage->addChild(PxG::camera->flashSprite);
    }

    // One frame of the game's drawing; pixels as 0xAARRGGBB.
    std::vector<uint32_t> frame(const std::vector<rt::Ref<PxSprite>>& sprites) {
        return gameFrame(*stage, [&] {
            for (const auto& s : sprites) s->draw();
        });
    }

    static void save(const std::vector<uint32_t>& px, const std::string& name) { saveScreenshot(px, name); }
};

} // namespace pixietest
