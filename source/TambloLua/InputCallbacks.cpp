// What scripts may ask of the player's input: the note, accept, back, pause
// and reset controls by their bound keys, the space bar, the mouse buttons
// and where the mouse is in a camera's view. Names are compared exactly;
// anything not listed answers false.
#include "source/TambloLua/CallbackBodies.h"
#include "source/TambloLua/ObjectLookup.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Text.h"
#include "source/PlayState.h"

#include <string>
#include <string_view>

namespace tamblolua::cb {

namespace {

enum class When { JustPressed, Held, JustReleased };

constexpr int32_t kSpace = 32;

// The controls property a control name reads at that moment; null for a
// name with no such form ("accept" only knows its press).
const char* controlFor(std::string_view name, When when) {
    struct Row {
        std::string_view name;
        const char* pressed;
        const char* held;
        const char* released;
    };
    static constexpr Row rows[] = {
        {"left", "NOTE_LEFT_P", "NOTE_LEFT", "NOTE_LEFT_R"},
        {"down", "NOTE_DOWN_P", "NOTE_DOWN", "NOTE_DOWN_R"},
        {"up", "NOTE_UP_P", "NOTE_UP", "NOTE_UP_R"},
        {"right", "NOTE_RIGHT_P", "NOTE_RIGHT", "NOTE_RIGHT_R"},
        {"accept", "ACCEPT", nullptr, nullptr},
        {"back", "BACK", nullptr, nullptr},
        {"pause", "PAUSE", nullptr, nullptr},
        {"reset", "RESET", nullptr, nullptr},
    };
    for (const Row& row : rows)
        if (row.name == name) return when == When::JustPressed ? row.pressed : when == When::Held ? row.held : row.released;
    return nullptr;
}

bool key(const rt::Dynamic& arg, When when) {
    if (!arg.isString()) return false;
    const std::string& name = arg.asString();
    if (name == "space") {
        if (!PxG::keys) return false;
        const int32_t status = when == When::JustPressed ? PxInputStatus::JUST_PRESSED
                               : when == When::Held      ? PxInputStatus::PRESSED
                                                         : PxInputStatus::JUST_RELEASED;
        return PxG::keys->checkStatus(kSpace, status);
    }
    const char* control = controlFor(name, when);
    rt::Ref<PlayState> s = PlayState::instance.lock();
    return control && s && s->getControl(control);
}

// "middle" and "right" as written; any other name, none included, is the left button.
int32_t buttonState(const rt::Dynamic& arg) {
    if (!PxG::mouse) return PxInputStatus::RELEASED;
    const PxMouse& mouse = *PxG::mouse;
    const std::string name = arg.isString() ? arg.asString() : std::string();
    const rt::Ref<PxMouseButton>& button =
        name == "middle" ? mouse._middleButton : name == "right" ? mouse._rightButton : mouse._leftButton;
    return button ? button->current : PxInputStatus::RELEASED;
}

double mouseIn(const rt::Dynamic& camera, bool wantX) {
    if (!PxG::mouse) return 0;
    rt::Ref<PxPoint> point = PxG::mouse->getScreenPosition(cameraFromString(camera.isString() ? camera.asString() : camera.toString()).get());
    const double value = wantX ? point->x() : point->y();
    point->put();
    return value;
}

} // namespace

rt::Dynamic keyJustPressed(TambloLua&, rt::Args args) { return rt::Dynamic(key(args[0], When::JustPressed)); }
rt::Dynamic keyPressed(TambloLua&, rt::Args args) { return rt::Dynamic(key(args[0], When::Held)); }
rt::Dynamic keyReleased(TambloLua&, rt::Args args) { return rt::Dynamic(key(args[0], When::JustReleased)); }

rt::Dynamic mouseClicked(TambloLua&, rt::Args args) {
    return rt::Dynamic(PxInputStatus::isJustPressed(buttonState(args[0])));
}
rt::Dynamic mousePressed(TambloLua&, rt::Args args) { return rt::Dynamic(PxInputStatus::isPressed(buttonState(args[0]))); }
rt::Dynamic mouseReleased(TambloLua&, rt::Args args) {
    return rt::Dynamic(PxInputStatus::isJustReleased(buttonState(args[0])));
}

rt::Dynamic getMouseX(TambloLua&, rt::Args args) { return rt::Dynamic(mouseIn(args[0], true)); }
rt::Dynamic getMouseY(TambloLua&, rt::Args args) { return rt::Dynamic(mouseIn(args[0], false)); }

} // namespace tamblolua::cb
