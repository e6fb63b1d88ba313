#pragma once
// The state base of the editors' widget kit: widgets report user edits to
// the deepest open state through getEvent (PxUI::event), and a widget that
// must own the pointer for a while (an open drop-down list) holds the
// state's focus (PxUI::forceFocus): while it is held, no widget outside the
// holder takes a press, a hover or a click.
//
// Releasing the focus lets go once the left mouse button is up after the
// state's update, so the press that closed a list, and the release that
// follows it, reach nothing beneath.
#include "pixie/addons/transition/PxTransitionableState.h"
#include "runtime/Dynamic.h"

#include <string>

class PxBasic;

class PxUIState : public PxTransitionableState {
    PX_CLASS(PxUIState, PxTransitionableState)
public:
    explicit PxUIState(rt::Ref<TransitionData> transIn = nullptr, rt::Ref<TransitionData> transOut = nullptr);

    // A widget's report: id is the event's name ("change_input_text",
    // "change_numeric_stepper", "click_check_box", "click_button",
    // "click_dropdown", "click_tab"), sender the widget, data what the event
    // carries (the text, the value, the checked state, the chosen id) and
    // params the widget's `params` (never null). The base does nothing.
    virtual void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                          const rt::Ref<rt::Array>& params);

    // With b true, `thing` (a widget or group) holds the pointer; with b
    // false the holder (only `thing` itself, or anything when thing is
    // null) lets go, once the mouse is up.
    void forceFocus(bool b, PxBasic* thing);
    // The widget holding the pointer, or null.
    PxBasic* get_focus() const;

    void update(double elapsed) override;
    void destroy() override;

    rt::Weak<PxBasic> _focus;
    bool _focusReleasing = false;
};
