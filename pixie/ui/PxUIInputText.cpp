/*
 * Turns stage key and text events and mouse presses into edits of one line of text, and draws the
 * field in layers. Listeners added in the constructor lead to onKeyDown and onTextInput, whose
 * text changes both go through edit, the one place that runs the callback and reports. update
 * settles the focus from mouse presses, and draw places the box, border and caret afresh each
 * time, since they are separate sprites. The setters keep the caret within the text, and takesKeys
 * guards both event handlers.
 */
#include "pixie/ui/PxUIInputText.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/ui/PxUI.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>

std::string PxUIInputText::CHANGE_EVENT = "change_input_text";

namespace {
// The text bitmap shows the field one pixel up and left.
constexpr double kFieldShift = 1;
// Half a blink period: draw shows the caret while the timer's remainder by 1.0 is below 0.5.
constexpr double kCaretBlink = 0.5;

bool controlHeld() { return PxG::keys && PxG::keys->checkStatus(PxKey::CONTROL, PxInputStatus::PRESSED); }

// Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character never equal a
// line break.
std::string withoutBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}
} // namespace

PxUIInputText::PxUIInputText(double X, double Y, int32_t width, const std::string& initial, int32_t size,
                             uint32_t textColor, uint32_t background, bool embeddedFont)
    : PxText(X, Y, width, initial, size, embeddedFont), backgroundColor(background) {
    setFormat(std::nullopt, size, textColor, "left");
    set_wordWrap(false);
    backgroundSprite = rt::make<PxSprite>(X, Y);
    fieldBorderSprite = rt::make<PxSprite>(X, Y);
    caret = rt::make<PxSprite>(X, Y);
    // The graphic is white so that the tint on the next line alone decides the caret's colour.
    caret->makeGraphic(1, std::max(1, size + 2), 0xFFFFFFFF);
    caret->set_color(textColor);
    caret->visible = false;
    for (PxSprite* part : {backgroundSprite.get(), fieldBorderSprite.get(), caret.get()}) {
        part->scrollFactor.put();
        part->scrollFactor = scrollFactor;
    }
    // The caret starts after the last character: "abc" gives 3.
    caretIndex = rt::utf8Length(text);
    if (platform::Stage* stage = PxG::get_stage()) {
        stage_ = stage;
        // The handlers capture a bare this, so both listeners must be gone before the field is;
        // destroy and the destructor each see to it.
        keyListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyDown(*k);
        });
        textListener_ = stage->addEventListener(platform::TextEvent::TEXT_INPUT, [this](platform::Event& e) {
            if (auto* t = dynamic_cast<platform::TextEvent*>(&e)) onTextInput(*t);
        });
    }
}

PxUIInputText::~PxUIInputText() { removeListeners(); }

// May run twice, from destroy and then the destructor: the second call finds stage_ null and
// removes nothing. The weak reference also covers a stage that went away first.
void PxUIInputText::removeListeners() {
    if (platform::EventDispatcher* s = stage_.get()) {
        s->removeEventListener(keyListener_);
        s->removeEventListener(textListener_);
    }
    stage_ = nullptr;
    keyListener_ = textListener_ = 0;
}

bool PxUIInputText::set_hasFocus(bool value) {
    // Only a real change restarts the blink, so setting the same value again leaves its rhythm
    // alone.
    if (value != hasFocus) _caretTime = 0;
    hasFocus = value;
    return hasFocus;
}

int32_t PxUIInputText::set_caretIndex(int32_t value) {
    // Takes any value, which lets the LEFT and RIGHT keys pass one step too far: in "abc", 4
    // becomes 3 and -1 becomes 0. The timer restarts so the caret is seen right after a move.
    caretIndex = std::clamp(value, 0, rt::utf8Length(text));
    _caretTime = 0;
    return caretIndex;
}

std::string PxUIInputText::set_text(const std::string& value) {
    PxText::set_text(value);
    // The caret keeps its place when the new text is long enough; caret 5 with the new text "abc"
    // becomes 3.
    caretIndex = std::clamp(caretIndex, 0, rt::utf8Length(text));
    return text;
}

bool PxUIInputText::set_visible(bool value) {
    if (!value) set_hasFocus(false);
    return PxText::set_visible(value);
}

bool PxUIInputText::takesKeys() const { return hasFocus && visible && exists && active; }

void PxUIInputText::edit(const std::string& newText, int32_t newCaret) {
    // An edit that leaves the text as it was only moves the caret, with no callback and no report.
    if (newText == text) {
        set_caretIndex(newCaret);
        return;
    }
    // The callback or the report's receiver may drop the last outside reference to the field; this
    // one keeps it alive to the end.
    rt::Ref<PxUIInputText> keep(this);
    // Text before caret, because set_caretIndex clamps to the current text: typing "c" after "ab"
    // asks for caret 3, which would be cut to 2 if set first.
    set_text(newText);
    set_caretIndex(newCaret);
    if (callback) callback();
    // The text is read after the callback, so the report carries whatever the callback left in the
    // field.
    if (broadcastToPxUI) PxUI::event(CHANGE_EVENT, this, rt::Dynamic(text), params);
}

void PxUIInputText::onTextInput(const platform::TextEvent& event) {
    if (!takesKeys() || controlHeld()) return;
    std::string typed = withoutBreaks(event.text);
    if (typed.empty()) return;
    const int32_t length = rt::utf8Length(text);
    int32_t count = rt::utf8Length(typed);
    // Input that is too long is cut to the room left: with maxLength 5 and "abcd" in the field,
    // typing "xyz" inserts only "x". The inner max covers a text already over the limit, where the
    // room would be negative.
    if (maxLength > 0) {
        count = std::min(count, std::max(0, maxLength - length));
        if (count <= 0) return;
        typed = rt::utf8Sub(typed, 0, count);
    }
    // caretIndex counts characters but substr counts bytes, so the index is converted first: in
    // "éa", caret 1 is byte 2.
    const size_t at = rt::utf8Offset(text, caretIndex);
    edit(text.substr(0, at) + typed + text.substr(at), caretIndex + count);
}

void PxUIInputText::onKeyDown(const platform::KeyboardEvent& event) {
    if (!takesKeys() || event.ctrlKey || controlHeld()) return;
    const int32_t length = rt::utf8Length(text);
    switch (event.keyCode) {
    case PxKey::BACKSPACE:
        // With "abc" and the caret at 2 this leaves "ac" and caret 1; at 0 there is nothing before
        // the caret.
        if (caretIndex > 0)
            edit(rt::utf8Sub(text, 0, caretIndex - 1) + rt::utf8Sub(text, caretIndex), caretIndex - 1);
        break;
    case PxKey::DELETE:
        // The caret stays put as the text closes up behind it: "abc" with caret 1 becomes "ac",
        // still 1.
        if (caretIndex < length) edit(rt::utf8Sub(text, 0, caretIndex) + rt::utf8Sub(text, caretIndex + 1), caretIndex);
        break;
    case PxKey::LEFT: set_caretIndex(caretIndex - 1); break;
    case PxKey::RIGHT: set_caretIndex(caretIndex + 1); break;
    case PxKey::HOME: set_caretIndex(0); break;
    case PxKey::END: set_caretIndex(length); break;
    default: break;
    }
}

double PxUIInputText::caretX(int32_t index) {
    // Comes first because the character boundaries read below must belong to the current text.
    regenGraphic();
    // An empty text has no character to measure, so the caret goes to 2 - 1 = 1.
    if (!textField || text.empty()) return 2 - kFieldShift;
    const int32_t length = rt::utf8Length(text);
    if (index < length) {
        if (auto box = textField->getCharBoundaries(index)) return box->x - kFieldShift;
    }
    // An index at the end, or a character with no boundaries, falls back to the right edge of the
    // last character.
    if (auto last = textField->getCharBoundaries(length - 1)) return last->x + last->width - kFieldShift;
    return 2 - kFieldShift;
}

int32_t PxUIInputText::indexAt(double localX) {
    const int32_t length = rt::utf8Length(text);
    int32_t best = 0;
    // Measures every boundary, including the one after the last character. The strict comparison
    // gives a tie to the left one: with boundaries at 1, 7 and 13, a press at 4 gives index 0 and
    // a press at 5 gives 1.
    double bestDistance = std::abs(caretX(0) - localX);
    for (int32_t i = 1; i <= length; ++i) {
        const double d = std::abs(caretX(i) - localX);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void PxUIInputText::update(double elapsed) {
    PxText::update(elapsed);
    if (!visible) {
        set_hasFocus(false);
        return;
    }
    _caretTime += elapsed;
    PxMouse* mouse = PxG::mouse.get();
    // While the pointer is taken, a press neither gives nor removes the focus, as this returns
    // before the line that clears it.
    if (!mouse || !mouse->get_justPressed() || PxUI::pointerTaken()) return;
    rt::Ref<PxCameraList> cameras = get_cameras();
    for (size_t c = 0; cameras && c < cameras->items.size(); ++c) {
        double lx = 0, ly = 0;
        // The border counts as part of the field: with thickness 1, x runs from -1 up to but not
        // including width + 1. The first camera that hits ends the search.
        if (PxUI::pointerOn(this, cameras->items[c].get(), lx, ly) && lx >= -fieldBorderThickness &&
            ly >= -fieldBorderThickness && lx < get_width() + fieldBorderThickness &&
            ly < get_height() + fieldBorderThickness) {
            set_hasFocus(true);
            set_caretIndex(indexAt(lx));
            return;
        }
    }
    // Reached only on a press that missed the field in all of its cameras.
    set_hasFocus(false);
}

void PxUIInputText::placeFrame() {
    const int32_t w = std::max(1, static_cast<int32_t>(std::ceil(get_width())));
    const int32_t h = std::max(1, static_cast<int32_t>(std::ceil(get_height())));
    const int32_t b = std::max(0, fieldBorderThickness);
    // The pictures are remade only when the size differs, which spares a new bitmap on each draw.
    // A field of 150 by 13 with border 1 gets a 152 by 15 border picture, placed one pixel up and
    // left.
    if (backgroundSprite->frameWidth != w || backgroundSprite->frameHeight != h)
        backgroundSprite->makeGraphic(w, h, backgroundColor);
    if (b > 0 && (fieldBorderSprite->frameWidth != w + 2 * b || fieldBorderSprite->frameHeight != h + 2 * b))
        fieldBorderSprite->makeGraphic(w + 2 * b, h + 2 * b, fieldBorderColor);
    backgroundSprite->set_x(x);
    backgroundSprite->set_y(y);
    fieldBorderSprite->set_x(x - b);
    fieldBorderSprite->set_y(y - b);
    caret->set_x(x + caretX(caretIndex));
    caret->set_y(y + 2);
    for (PxSprite* part : {fieldBorderSprite.get(), backgroundSprite.get(), caret.get()}) {
        part->set_cameras(get_cameras());
        part->set_alpha(alpha);
    }
}

void PxUIInputText::draw() {
    // destroy gives up these sprites, so a field without them draws its text alone.
    if (!fieldBorderSprite || !backgroundSprite || !caret) {
        PxText::draw();
        return;
    }
    placeFrame();
    // Back to front: the background covers the middle of the filled border picture, so only its
    // rim stays visible.
    if (fieldBorderThickness > 0) fieldBorderSprite->draw();
    backgroundSprite->draw();
    PxText::draw();
    // At time 0.3 the caret shows, at 0.7 it is hidden, and at 1.2 the remainder 0.2 shows it
    // again.
    const bool shown = hasFocus && std::fmod(_caretTime, 2 * kCaretBlink) < kCaretBlink;
    if (shown) caret->draw();
}

void PxUIInputText::destroy() {
    // The listeners go first, so no key event can reach a field that is partly taken down.
    removeListeners();
    hasFocus = false;
    callback = nullptr;
    fieldBorderSprite = PxDestroyUtil::destroy(fieldBorderSprite);
    backgroundSprite = PxDestroyUtil::destroy(backgroundSprite);
    caret = PxDestroyUtil::destroy(caret);
    PxText::destroy();
}

PX_REGISTER(PxUIInputText, "pixie.ui.PxUIInputText") {
    using T = PxUIInputText;
    const rt::Dynamic none, zero(0);
    r.staticField("CHANGE_EVENT", &T::CHANGE_EVENT);
    r.field("name", &T::name);
    r.field("broadcastToPxUI", &T::broadcastToPxUI);
    r.field("params", &T::params);
    r.field("callback", &T::callback);
    r.property("hasFocus", &T::hasFocus, nullptr, &T::set_hasFocus);
    r.property("caretIndex", &T::caretIndex, nullptr, &T::set_caretIndex);
    r.field("maxLength", &T::maxLength);
    r.field("backgroundColor", &T::backgroundColor);
    r.field("fieldBorderColor", &T::fieldBorderColor);
    r.field("fieldBorderThickness", &T::fieldBorderThickness);
    r.field("fieldBorderSprite", &T::fieldBorderSprite);
    r.field("backgroundSprite", &T::backgroundSprite);
    r.field("caret", &T::caret);
    // These defaults repeat those of the constructor's declaration and must change together with
    // them.
    r.constructor<double, double, int32_t, std::string, int32_t, uint32_t, uint32_t, bool>(
        {zero, zero, rt::Dynamic(150), rt::Dynamic(""), rt::Dynamic(8), rt::Dynamic(0xFF000000u),
         rt::Dynamic(0xFFFFFFFFu), rt::Dynamic(true)});
}
