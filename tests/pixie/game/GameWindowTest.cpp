// The game object in a real (offscreen) window, paced by the application's
// loop on a manual clock.
#include "GameHarness.h"

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"

namespace {

class EmptyState : public PxState {
    PX_CLASS(EmptyState, PxState)
public:
    int updates = 0;
    int draws = 0;
    void update(double elapsed) override {
        ++updates;
        PxState::update(elapsed);
    }
    void draw() override {
        ++draws;
        PxState::draw();
    }
};

} // namespace

PX_REGISTER(EmptyState, "test.game.EmptyState") {}

namespace gametest {

class GameWindowTest : public GameHarness {};

TEST_F(GameWindowTest, EmptyStateRunsAtSixtyFramesASecondAndClosesCleanly) {
    platform::setClock(std::make_shared<platform::ManualClock>());
    {
        // The inner block ends the application, its window and this game reference before the test
        // puts the clock back below.
        platform::Application app;
        platform::Window& window = app.createWindow();
        // Width and height 0: the main stage's size.
        auto g = rt::make<PxGame>(0, 0, &EmptyState::staticClass(), 60, 60, true);
        EXPECT_EQ(PxG::width, window.stage().stageWidth());
        EXPECT_EQ(PxG::height, window.stage().stageHeight());
        window.stage().addChild(g);
        auto* s = dynamic_cast<EmptyState*>(g->_state.get());
        ASSERT_NE(s, nullptr);

        // 1000 ms at 60 frames a second are 60 frames of 16.67 ms, give or take one at the ends.
        // Draws must match the frame count exactly, because a frame draws once even when it is too
        // short for a step.
        app.runFor(1000);
        EXPECT_NEAR(static_cast<double>(app.frameCount()), 60, 1);
        EXPECT_EQ(s->draws, app.frameCount());
        EXPECT_NEAR(s->updates, 60, 1);
        EXPECT_EQ(window.stage().frameRate(), 60);

        app.quit(0);
        window.stage().removeChildren();
        // This game is a local one, not the fixture's game member, so TearDown would not destroy
        // its state; it has to happen here.
        g->_state->destroy();
        PxG::game = nullptr;
    }
    platform::setClock(nullptr);
}

} // namespace gametest
