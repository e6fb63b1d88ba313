// What scripts read of the player's input on a running play screen: the
// controls by their exact names through the player's bindings, the space
// bar, the mouse buttons by name and the mouse in a camera's view. Keys and
// buttons go through the stage as the platform delivers them.
#include "ScriptPlayFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "source/ClientPrefs.h"
#include "source/PlayerSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ScriptInput : public playtest::ScriptPlayTest {
protected:
    void SetUp() override {
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        ScriptPlay::SetUp();
        PxG::set_mouse(rt::make<PxMouse>(world.game->_inputContainer.get()));
        PxG::mouse->listenTo(world.stage.get());
    }
    void TearDown() override {
        if (PxG::mouse) PxG::mouse->destroy();
        PxG::mouse = nullptr;
        ScriptPlay::TearDown();
        PlayerSettings::reset();
    }

    // A letter key's event carries its character, as the platform's do.
    void key(const char* type, int code) {
        platform::KeyboardEvent e(type, code, code >= PxKey::A && code <= PxKey::Z ? code + 32 : 0);
        world.stage->dispatchEvent(e);
    }
    void down(int code) { key(platform::KeyboardEvent::KEY_DOWN, code); }
    void up(int code) { key(platform::KeyboardEvent::KEY_UP, code); }
    void button(const char* type) {
        platform::MouseEvent e(type, world.stage->stageMouseX(), world.stage->stageMouseY(), 0);
        world.stage->dispatchEvent(e);
    }
    // The three answers of a key name, as "just pressed, held, released".
    std::string keyState(const std::string& name) {
        const std::string n = "'" + name + "'";
        return eval("tostring(keyJustPressed(" + n + ")) .. ',' .. tostring(keyPressed(" + n + ")) .. ',' .. "
                    "tostring(keyReleased(" + n + "))")
            .toString();
    }
    std::string mouseState(const std::string& argument) {
        return eval("tostring(mouseClicked(" + argument + ")) .. ',' .. tostring(mousePressed(" + argument +
                    ")) .. ',' .. tostring(mouseReleased(" + argument + "))")
            .toString();
    }
};

TEST_F(ScriptInput, NoteControlsFollowTheBindingsAndNamesAreExact) {
    ClientPrefs::keyBinds->get(rt::Dynamic("note_left")).asArray()->set(0, rt::Dynamic(PxKey::J));
    ClientPrefs::reloadControls();
    down(PxKey::J);
    frames(1);
    EXPECT_EQ(keyState("left"), "true,true,false");
    EXPECT_EQ(keyState("LEFT"), "false,false,false");
    EXPECT_EQ(keyState("left "), "false,false,false");
    EXPECT_EQ(keyState("right"), "false,false,false");
    frames(1);
    EXPECT_EQ(keyState("left"), "false,true,false");
    up(PxKey::J);
    frames(1);
    EXPECT_EQ(keyState("left"), "false,false,true");
    frames(1);

    // The built-in key of the lane no longer counts.
    down(PxKey::A);
    frames(1);
    EXPECT_EQ(keyState("left"), "false,false,false");
    up(PxKey::A);
    frames(1);
}

TEST_F(ScriptInput, MenuControlsKnowOnlyTheirPressAndSpaceIsReadAsAKey) {
    // Space is bound to accept: the two names read the same key their own ways.
    down(PxKey::SPACE);
    frames(1);
    EXPECT_EQ(keyState("accept"), "true,false,false");
    EXPECT_EQ(keyState("space"), "true,true,false");
    frames(1);
    EXPECT_EQ(keyState("accept"), "false,false,false");
    EXPECT_EQ(keyState("space"), "false,true,false");
    up(PxKey::SPACE);
    frames(1);
    EXPECT_EQ(keyState("space"), "false,false,true");
    EXPECT_EQ(keyState("accept"), "false,false,false");

    // Held on screen: the reset key would end the song.
    ClientPrefs::noReset = true;
    down(PxKey::R);
    frames(1);
    EXPECT_EQ(keyState("reset"), "true,false,false");
    EXPECT_EQ(keyState("nothing"), "false,false,false");
    up(PxKey::R);
    frames(1);
}

TEST_F(ScriptInput, MouseButtonsByNameWithEveryOtherNameTheLeftButton) {
    button(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    frames(1);
    EXPECT_EQ(mouseState("'right'"), "true,true,false");
    EXPECT_EQ(mouseState("'Right'"), "false,false,false");
    EXPECT_EQ(mouseState(""), "false,false,false");
    button(platform::MouseEvent::MOUSE_DOWN);
    frames(1);
    EXPECT_EQ(mouseState("'Right'"), "true,true,false");
    EXPECT_EQ(mouseState("nil"), "true,true,false");
    EXPECT_EQ(mouseState("'right'"), "false,true,false");
    button(platform::MouseEvent::MIDDLE_MOUSE_DOWN);
    frames(1);
    EXPECT_EQ(mouseState("'middle'"), "true,true,false");
    button(platform::MouseEvent::MIDDLE_MOUSE_UP);
    button(platform::MouseEvent::MOUSE_UP);
    frames(1);
    EXPECT_EQ(mouseState("'middle'"), "false,false,true");
    EXPECT_EQ(mouseState("'left'"), "false,false,true");
    button(platform::MouseEvent::RIGHT_MOUSE_UP);
    frames(1);
}

TEST_F(ScriptInput, TheMouseIsPlacedInTheNamedCamerasViewWithoutItsScroll) {
    // The screen eases its cameras' zoom each frame: set after the frame
    // that places the mouse.
    auto zoomed = [&] {
        s->camGame->zoom = 2;
        s->camGame->scroll->set(300, 200);
        s->camHUD->zoom = 1;
    };
    world.stage->setMousePosition(640, 360);
    frames(1);
    zoomed();
    EXPECT_DOUBLE_EQ(eval("getMouseX('game')").asFloat(), 640);
    EXPECT_DOUBLE_EQ(eval("getMouseY('')").asFloat(), 360);
    world.stage->setMousePosition(100, 50);
    frames(1);
    zoomed();
    // Zoomed around its centre: halfway between the point and the centre.
    EXPECT_DOUBLE_EQ(eval("getMouseX('camGame')").asFloat(), 370);
    EXPECT_DOUBLE_EQ(eval("getMouseY('game')").asFloat(), 205);
    EXPECT_DOUBLE_EQ(eval("getMouseX('HUD')").asFloat(), 100);
    EXPECT_DOUBLE_EQ(eval("getMouseY('camhud')").asFloat(), 50);
    // Names are not trimmed: a blank in front is the game camera.
    EXPECT_DOUBLE_EQ(eval("getMouseX(' hud')").asFloat(), 370);
}

} // namespace
