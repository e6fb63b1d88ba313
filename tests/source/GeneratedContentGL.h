#pragma once
// Drawing over the generated content: one game camera on a black stage.
#include "GeneratedContent.h"

#include "pixie/PixieGLTest.h"

namespace contenttest {

class ContentRenderTest : public pixietest::StageGLTest<ContentWorld> {
protected:
    void SetUp() override {
        StageGLTest::SetUp();
        if (IsSkipped()) return;
        PxG::cameras->reset();
        PxG::camera->bgColor = 0xFF000000;
        stage->addChild(PxG::camera->flashSprite);
    }
};

} // namespace contenttest
