// A virtual SDL controller whose events the application's own loop delivers
// to a game in its window: the gamepad manager reads it and a digital action
// bound to a gamepad button answers, as on a player's machine.
#include "../../game/GameHarness.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/actions/PxActionDigital.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/GameInput.h"
#include "platform/app/Window.h"

#include <SDL2/SDL.h>

#include <vector>

namespace {

using G = PxGamepadInputID;
using S = PxInputStatus;

class GamepadActionThroughSdl : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        platform::setClock(clock_);
        // The offscreen window never has the focus, without which SDL holds
        // controller input back, as a game in the background would want.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        app_ = std::make_unique<platform::Application>();
        window_ = &app_->createWindow();
    }
    void TearDown() override {
        for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
        for (int index : attached_) SDL_JoystickDetachVirtual(index);
        app_->stepFrame();
        platform::GameInput::stopControllers();
        window_->stage().removeChildren();
        if (game && game->_state) game->_state->destroy();
        game = nullptr;
        PxG::game = nullptr;
        app_.reset();
        platform::setClock(nullptr);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        GameHarness::TearDown();
    }

    // A virtual pad laid out as a game controller, opened so the test can
    // move its controls.
    SDL_Joystick* attach(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        SDL_Joystick* j = SDL_JoystickOpen(index);
        opened_.push_back(j);
        return j;
    }
    // The game in the application's window.
    void startGame() {
        game = rt::make<PxGame>(0, 0, &PxState::staticClass(), 60, 60, true);
        window_->stage().addChild(game);
    }
    // One pass of the application's loop: SDL's events, then one frame
    // event of one game step.
    void step() {
        clock_->advance(17);
        app_->stepFrame();
    }

    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    std::unique_ptr<platform::Application> app_;
    platform::Window* window_ = nullptr;

private:
    std::vector<int> attached_;
    std::vector<SDL_Joystick*> opened_;
};

TEST_F(GamepadActionThroughSdl, AButtonPressReachesAnActionOfTheRunningGame) {
    ASSERT_TRUE(platform::GameInput::startControllers());
    startGame();
    rt::Ref<PxActionDigital> accept = rt::make<PxActionDigital>("accept")->addGamepad(G::A, S::JUST_PRESSED);
    rt::Ref<PxActionDigital> held = rt::make<PxActionDigital>("held")->addGamepad(G::A, S::PRESSED, 0);
    step();
    EXPECT_EQ(PxG::gamepads->get_numActiveGamepads(), 0);

    SDL_Joystick* pad = attach("Xbox 360 Controller");
    step();
    ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 1);
    PxGamepad* gamepad = PxG::gamepads->getByID(0);
    ASSERT_NE(gamepad, nullptr);
    EXPECT_EQ(gamepad->model, PxGamepadModel::XINPUT);
    EXPECT_EQ(gamepad->get_name(), "Xbox 360 Controller");
    EXPECT_FALSE(accept->check());

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    std::vector<bool> seen;
    for (int frame = 0; frame < 3; ++frame) {
        step();
        seen.push_back(accept->check());
        EXPECT_TRUE(held->check()) << "frame " << frame;
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(gamepad->pressed->check(G::A));

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    step();
    EXPECT_FALSE(held->check());
    EXPECT_TRUE(gamepad->justReleased->check(G::A));

    // The stick past its threshold presses its fake direction button.
    rt::Ref<PxActionDigital> right =
        rt::make<PxActionDigital>("right")->addGamepad(G::LEFT_STICK_DIGITAL_RIGHT, S::PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    step();
    EXPECT_TRUE(right->check());
    EXPECT_GT(gamepad->getXAxis(G::LEFT_ANALOG_STICK), 0.9);
}

TEST_F(GamepadActionThroughSdl, APadPresentBeforeTheGameStartsIsItsFirstGamepad) {
    SDL_Joystick* pad = attach("PS4 Controller");
    ASSERT_TRUE(platform::GameInput::startControllers());
    startGame();
    step();
    ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 1);
    EXPECT_EQ(PxG::gamepads->getByID(0)->model, PxGamepadModel::PS4);

    rt::Ref<PxActionDigital> back = rt::make<PxActionDigital>("back")->addGamepad(G::B, S::JUST_PRESSED, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    step();
    EXPECT_TRUE(back->check());
}

} // namespace
