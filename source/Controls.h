#pragma once
// One local player's logical controls: 28 digital actions standing for the
// twelve controls. Each menu direction and note lane is an action held
// (PRESSED inputs), one pressed this frame (JUST_PRESSED) and one released
// this frame (JUST_RELEASED); reset, accept, back and pause are one
// JUST_PRESSED action each. A binding is nothing but input objects in these
// actions' lists: binding a key to a control attaches one input per action
// of the control, and unbinding removes the inputs with that device and
// code again.
//
// Reading a property (UI_UP_P, NOTE_LEFT, ACCEPT...) checks its action, which
// evaluates its inputs at most once per engine tick, so every read in one
// frame agrees.
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/actions/PxActionSet.h"
#include "runtime/Callback.h"
#include "source/Control.h"
#include "source/Device.h"
#include "source/KeyboardScheme.h"

#include <cstdint>
#include <optional>
#include <string>

// (property, field, action name), in field declaration order.
#define TAMBLO_CONTROLS_ACTIONS(X)                                                                          \
    X(UI_UP, _ui_up, "ui_up") X(UI_LEFT, _ui_left, "ui_left") X(UI_RIGHT, _ui_right, "ui_right")            \
    X(UI_DOWN, _ui_down, "ui_down") X(UI_UP_P, _ui_upP, "ui_up-press")                                      \
    X(UI_LEFT_P, _ui_leftP, "ui_left-press") X(UI_RIGHT_P, _ui_rightP, "ui_right-press")                    \
    X(UI_DOWN_P, _ui_downP, "ui_down-press") X(UI_UP_R, _ui_upR, "ui_up-release")                           \
    X(UI_LEFT_R, _ui_leftR, "ui_left-release") X(UI_RIGHT_R, _ui_rightR, "ui_right-release")                \
    X(UI_DOWN_R, _ui_downR, "ui_down-release") X(NOTE_UP, _note_up, "note_up")                              \
    X(NOTE_LEFT, _note_left, "note_left") X(NOTE_RIGHT, _note_right, "note_right")                          \
    X(NOTE_DOWN, _note_down, "note_down") X(NOTE_UP_P, _note_upP, "note_up-press")                          \
    X(NOTE_LEFT_P, _note_leftP, "note_left-press") X(NOTE_RIGHT_P, _note_rightP, "note_right-press")        \
    X(NOTE_DOWN_P, _note_downP, "note_down-press") X(NOTE_UP_R, _note_upR, "note_up-release")               \
    X(NOTE_LEFT_R, _note_leftR, "note_left-release") X(NOTE_RIGHT_R, _note_rightR, "note_right-release")    \
    X(NOTE_DOWN_R, _note_downR, "note_down-release") X(ACCEPT, _accept, "accept") X(BACK, _back, "back")    \
    X(PAUSE, _pause, "pause") X(RESET, _reset, "reset")

class Controls : public PxActionSet {
    PX_CLASS(Controls, PxActionSet)
public:
    using Action = rt::Ref<PxActionDigital>;
    using BoundFunc = rt::Callback<void(PxActionDigital*, int32_t)>;

    // A null scheme is None.
    explicit Controls(const std::string& name = "", KeyboardSchemeRef scheme = nullptr);

#define TAMBLO_CONTROLS_FIELD(prop, field, name) Action field;
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_FIELD)
#undef TAMBLO_CONTROLS_FIELD
    // Action name to action: the same 28 objects.
    rt::Ref<rt::Map> byName;
    // Gamepad ids bound to this set, in binding order, duplicates possible.
    rt::Ref<rt::Array> gamepadsAdded;
    // Descriptive only: the scheme last set or merged.
    KeyboardSchemeRef keyboardScheme;

#define TAMBLO_CONTROLS_GETTER(prop, field, name) \
    bool get_##prop() { return field->check(); }
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_GETTER)
#undef TAMBLO_CONTROLS_GETTER

    // False for a name that is none of the 28 action names.
    bool checkByName(const std::string& name);
    // The held action of a direction or lane, the single action of the
    // others; never a -press or -release action.
    PxActionDigital* getActionFromControl(Control control) const;
    // Every action of the control with the trigger state bindings use for
    // it: held PRESSED, then JUST_PRESSED, then JUST_RELEASED; the single
    // controls only JUST_PRESSED.
    void forEachBound(Control control, const BoundFunc& func);
    template <class F>
    void eachBound(Control control, F&& f) const;
    void update() override;
    // Registers an empty action manager with PxG.inputs (the first of its
    // kind stays).
    static void init();

    // --- Binding --------------------------------------------------------
    // Lists are script arrays of Int (key codes or gamepad button ids).
    static void addKeys(PxActionDigital* action, const rt::Ref<rt::Array>& keys, int32_t state);
    static void removeKeys(PxActionDigital* action, const rt::Ref<rt::Array>& keys);
    static void addButtons(PxActionDigital* action, const rt::Ref<rt::Array>& buttons, int32_t state,
                           int32_t gamepadID);
    static void removeButtons(PxActionDigital* action, const rt::Ref<rt::Array>& buttons, int32_t gamepadID);
    static bool isDevice(const PxActionInput* input, const rt::EnumValue* device);
    static bool isGamepad(const PxActionInput* input, int32_t gamepadID);

    void bindKeys(Control control, const rt::Ref<rt::Array>& keys);
    void unbindKeys(Control control, const rt::Ref<rt::Array>& keys);
    void bindButtons(Control control, int32_t gamepadID, const rt::Ref<rt::Array>& buttons);
    void unbindButtons(Control control, int32_t gamepadID, const rt::Ref<rt::Array>& buttons);
    // buttonMap: Control to a list of button ids.
    void addGamepad(int32_t gamepadID, const rt::Ref<rt::Map>& buttonMap);
    void addGamepadLiteral(int32_t gamepadID, const rt::Ref<rt::Map>& buttonMap);
    void addDefaultGamepad(int32_t gamepadID);
    // -1: every gamepad's inputs, leaving gamepadsAdded as it is.
    void removeGamepad(int32_t gamepadID = -1);
    void removeKeyboard();
    void removeDevice(const rt::EnumValue* device);
    // Shares the source's input objects (never clones); device null: all.
    void copyFrom(Controls* source, const rt::EnumValue* device = nullptr);
    void copyTo(Controls* target, const rt::EnumValue* device = nullptr);
    void replaceBinding(Control control, const rt::EnumValue* device, std::optional<int32_t> toAdd = std::nullopt,
                        std::optional<int32_t> toRemove = std::nullopt);
    rt::Ref<rt::Array> getInputsFor(Control control, const rt::EnumValue* device, rt::Ref<rt::Array> list = nullptr);
    // "[KEY]" or "(BUTTON)" for the action's first input; "" for an action
    // without inputs; rt::Error "unhandled device: KIND" for other devices.
    std::string getDialogueName(PxActionDigital* action);
    // The token names a Control (any case); an unknown one throws the
    // enumeration's constructor error.
    std::string getDialogueNameFromToken(const std::string& token);

    // reset: remove every keyboard input first.
    void setKeyboardScheme(const rt::EnumValue* scheme, bool reset = true);
    void mergeKeyboardScheme(const rt::EnumValue* scheme);
    // --- End of binding ---------------------------------------------------

    // The default gamepad layout, a new map of Control to button lists.
    static rt::Ref<rt::Map> defaultGamepadLayout();

private:
    static Action Controls::*const heldActions[12];
    static Action Controls::*const pressActions[8];
    static Action Controls::*const releaseActions[8];
};

template <class F>
void Controls::eachBound(Control control, F&& f) const {
    const auto c = static_cast<int>(control);
    if (c < 0 || c >= 12) return;
    if (c < 8) {
        f((this->*heldActions[c]).get(), PxInputStatus::PRESSED);
        f((this->*pressActions[c]).get(), PxInputStatus::JUST_PRESSED);
        f((this->*releaseActions[c]).get(), PxInputStatus::JUST_RELEASED);
    } else {
        f((this->*heldActions[c]).get(), PxInputStatus::JUST_PRESSED);
    }
}
