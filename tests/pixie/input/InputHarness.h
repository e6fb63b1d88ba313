#pragma once
// A running game in its first state, and the input the platform delivers
// injected through the stage: key events, and mouse events at the stage's
// mouse position.
#include "../game/GameHarness.h"

#include "platform/display/Event.h"

namespace inputtest {

class InputHarness : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        start<PxState>();
        step();
    }

    // One frame event of one 60-a-second game step.
    void step() { frame(17); }

    // A key event as the platform delivers it: letters and digits carry
    // their character, other keys none, unless a charCode is given.
    void key(const char* type, int keyCode, int charCode = -1) {
        const bool typed = (keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z');
        platform::KeyboardEvent e(type, keyCode, charCode >= 0 ? charCode : typed ? keyCode : 0);
        stage->dispatchEvent(e);
    }

    void mouseAt(double x, double y) { stage->setMousePosition(x, y); }
    void send(const char* type, int delta = 0) {
        platform::MouseEvent e(type, stage->stageMouseX(), stage->stageMouseY(), delta);
        stage->dispatchEvent(e);
    }
};

} // namespace inputtest
