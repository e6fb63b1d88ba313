#pragma once
// The widget kit's one-line text field: a text on a filled box with a thin
// border and a caret.
//
// Focus: a left press on the field (through each of its cameras and its
// scroll factor) gives it the focus and puts the caret at the character
// boundary nearest the press; a press anywhere else takes the focus away,
// and so does hiding the field (a tab page switched away). Code may set
// `hasFocus` too.
//
// Typing, while it has the focus and is shown: text comes from the stage's
// "textInput" events (line breaks dropped; nothing while CONTROL is held,
// and no paste of its own); BACKSPACE and DELETE remove the character
// before or after the caret; LEFT, RIGHT, HOME and END move it; ENTER types
// nothing (the editors end typing with it). Every change of the text by
// the user reports "change_input_text" (sender the field, data the text,
// its params) when broadcastToPxUI is set: one report per edit. Setting
// `text` or `caretIndex` from code reports nothing.
//
// The caret counts characters (code points), 0 to the text's length.
#include "pixie/text/PxText.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <string>

namespace platform {
class KeyboardEvent;
class TextEvent;
} // namespace platform

class PxUIInputText : public PxText {
    PX_CLASS(PxUIInputText, PxText)
public:
    static std::string CHANGE_EVENT;

    explicit PxUIInputText(double x = 0, double y = 0, int32_t width = 150, const std::string& text = "",
                           int32_t size = 8, uint32_t textColor = 0xFF000000, uint32_t backgroundColor = 0xFFFFFFFF,
                           bool embeddedFont = true);
    ~PxUIInputText() override;

    // --- fields, in the order scripts list them ---------------------------------
    std::string name;
    bool broadcastToPxUI = true;
    rt::Ref<rt::Array> params;
    // Called after each edit by the user, before the report (the stepper
    // hears its own field through it).
    rt::Callback<void()> callback;
    bool hasFocus = false;
    int32_t caretIndex = 0;
    // 0: no limit (characters).
    int32_t maxLength = 0;
    uint32_t backgroundColor = 0xFFFFFFFF;
    uint32_t fieldBorderColor = 0xFF3C3C44;
    int32_t fieldBorderThickness = 1;
    rt::Ref<PxSprite> fieldBorderSprite;
    rt::Ref<PxSprite> backgroundSprite;
    rt::Ref<PxSprite> caret;
    double _caretTime = 0;

    bool set_hasFocus(bool value);
    int32_t set_caretIndex(int32_t value);
    std::string set_text(const std::string& value) override;
    bool set_visible(bool value) override;

    // The caret's x in the field (pixels from the field's left edge) before
    // the character at `index`.
    double caretX(int32_t index);
    // The boundary nearest to `localX` (pixels from the field's left edge).
    int32_t indexAt(double localX);

    // What the platform's events do while the field has the focus.
    void onKeyDown(const platform::KeyboardEvent& event);
    void onTextInput(const platform::TextEvent& event);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

private:
    // The user's edit: the new text, the caret, one report.
    void edit(const std::string& newText, int32_t newCaret);
    bool takesKeys() const;
    void placeFrame();
    void removeListeners();

    rt::Weak<platform::EventDispatcher> stage_;
    platform::ListenerId keyListener_ = 0;
    platform::ListenerId textListener_ = 0;
};
