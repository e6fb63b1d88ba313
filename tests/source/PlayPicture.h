#pragma once
// A running game over the generated content (PlayFixture.h) with a hidden
// GL context of the game's size, for tests that read the play screen back
// as pixels. Tests skip when the machine offers no GL.
#include "PlayFixture.h"

#include "pixie/PixieGLTest.h"

namespace playtest {

class PlayPictureTest : public pixietest::PixieGLTest {
protected:
    void SetUp() override {
        PixieGLTest::SetUp();
        if (IsSkipped()) return;
        world.setUp();
    }
    void TearDown() override {
        if (world.stage) world.tearDown();
    }
    PlayWorld world;
};

} // namespace playtest
