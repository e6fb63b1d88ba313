/*
 * Lists the controls and edits their keys in ClientPrefs::keyBinds. The constructor makes one
 * Alphabet in grpOptions for each entry of optionShit, at the same index, and gives every control
 * row two key texts tied to it through sprTracker. update() is in one of two modes: browse() moves
 * the selection and starts a rebind, waitForKey() stores the pressed key or gives up, and
 * reloadKeys() rebuilds the key texts after a change. Rows and key texts are numbered differently,
 * and getInputTextNum() converts the selected row's number into its place in the key lists.
 */
#include "source/options/ControlsSubState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "platform/audio/Sound.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/InputFormatter.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"

int32_t ControlsSubState::curSelected = -1;
bool ControlsSubState::curAlt = false;
const std::string ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

// A slot of a key list; anything but a key code reads as no key.
int32_t keyIn(const rt::Array* keys, int32_t slot) {
    const rt::Dynamic key = keys ? keys->get(slot) : rt::Dynamic();
    return key.isInt() ? key.asInt() : PxKey::NONE;
}

} // namespace

ControlsSubState::ControlsSubState()
    : optionShit{{"NOTES"},
                 {"Left", "note_left"},
                 {"Down", "note_down"},
                 {"Up", "note_up"},
                 {"Right", "note_right"},
                 {""},
                 {"UI"},
                 {"Left", "ui_left"},
                 {"Down", "ui_down"},
                 {"Up", "ui_up"},
                 {"Right", "ui_right"},
                 {""},
                 {"Reset", "reset"},
                 {"Accept", "accept"},
                 {"Back", "back"},
                 {"Pause", "pause"},
                 {""},
                 {"VOLUME"},
                 {"Mute", "volume_mute"},
                 {"Up", "volume_up"},
                 {"Down", "volume_down"},
                 {""},
                 {"DEBUG"},
                 {"Key 1", "debug_1"},
                 {"Key 2", "debug_2"}} {
    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    bg->set_color(0xFFEA71FD);
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());

    grpOptions = rt::make<PxTypedGroup<Alphabet>>();
    add(grpOptions.get());

    // The last spacer and the reset row are appended before the loop, which makes one text for
    // each entry.
    optionShit.push_back({""});
    optionShit.push_back({defaultKey});

    for (int32_t i = 0; i < int32_t(optionShit.size()); ++i) {
        // Passing true counts the reset row as centred, so it gets no key texts and can't become
        // the first selection. resetRow then tells it apart from the real titles.
        const bool centred = unselectableCheck(i, true);
        const bool resetRow = optionShit[size_t(i)][0] == defaultKey;
        auto text = rt::make<Alphabet>(0, 10 * i, optionShit[size_t(i)][0], !centred || resetRow, false);
        text->isMenuItem = true;
        if (centred) {
            text->screenCenter(PxAxes::X);
            text->forceX = text->x;
            text->yAdd = -55;
        } else {
            text->forceX = 200;
        }
        text->yMult = 60;
        // Counted from the first row for now; highlight() replaces it with the distance from the
        // selected row.
        text->targetY = i;
        grpOptions->add(text.get());

        if (!centred) {
            addBindTexts(text.get(), i);
            // Taken only while the static is still -1, so a later opening keeps the row chosen
            // before. The first time, row 0 is the title "NOTES" and row 1, "Left", is selected.
            if (curSelected < 0) curSelected = i;
        }
    }
    // A step of 0 keeps a selectable row where it is and just lights it, with the scroll sound.
    changeSelection();
}

ControlsSubState::~ControlsSubState() = default;

// Rows out of range and empty entries count as unselectable, which lets the later tests read
// entry[0]. The reset row is tested before the size, because with its single string it would
// otherwise pass for a title: by default it gives false, while "NOTES" gives true.
bool ControlsSubState::unselectableCheck(int32_t row, bool resetRowFixed) const {
    if (row < 0 || size_t(row) >= optionShit.size()) return true;
    const std::vector<std::string>& entry = optionShit[size_t(row)];
    if (entry.empty()) return true;
    if (entry[0] == defaultKey) return resetRowFixed;
    return entry.size() < 2;
}

// Counts the control rows above the selected one, as only those own key texts. The "Left" under
// "UI" is row 7; rows 1 to 4 are the controls above it, so its texts are at index 4.
int32_t ControlsSubState::getInputTextNum() const {
    int32_t num = 0;
    for (int32_t i = 0; i < curSelected && size_t(i) < optionShit.size(); ++i)
        if (optionShit[size_t(i)].size() > 1) ++num;
    return num;
}

std::string ControlsSubState::bindingOf(int32_t row) const {
    if (row < 0 || size_t(row) >= optionShit.size() || optionShit[size_t(row)].size() < 2) return std::string();
    return optionShit[size_t(row)][1];
}

AttachedText* ControlsSubState::activeInput() const {
    const std::vector<rt::Ref<AttachedText>>& column = curAlt ? grpInputsAlt : grpInputs;
    const int32_t num = getInputTextNum();
    // On the reset row the count equals the number of control rows, one past the end of the
    // column, so the result is null and callers have to test it.
    return num < int32_t(column.size()) ? column[size_t(num)].get() : nullptr;
}

// Appends one text to each column, so it has to be called for the control rows from top to bottom:
// getInputTextNum() relies on that order.
void ControlsSubState::addBindTexts(Alphabet* rowText, int32_t row) {
    if (!rowText) return;
    // Without a map, or with no list under this name, keys is null and both slots show the name of
    // no key.
    const rt::Array* keys = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(rt::Dynamic(bindingOf(row))).asArray()
                                                  : nullptr;
    const auto column = [&](int32_t slot, double offsetX, std::vector<rt::Ref<AttachedText>>& into) {
        auto text = rt::make<AttachedText>(InputFormatter::getKeyName(keyIn(keys, slot)), offsetX, -55, false, 1);
        text->setPosition(rowText->x + offsetX, rowText->y - 55);
        text->sprTracker = rowText;
        into.push_back(text);
        add(text.get());
    };
    column(0, 400, grpInputs);
    column(1, 650, grpInputsAlt);
}

void ControlsSubState::highlight(bool firstOnly) {
    // Every key text is dimmed first, so the text lit before needs no remembering.
    for (const rt::Ref<AttachedText>& text : grpInputs) text->set_alpha(0.6);
    for (const rt::Ref<AttachedText>& text : grpInputsAlt) text->set_alpha(0.6);
    const std::vector<rt::Ref<AttachedText>>& column = curAlt ? grpInputsAlt : grpInputs;
    for (int32_t k = 0; k < grpOptions->length; ++k) {
        Alphabet* row = grpOptions->member(k);
        // Set ahead of the skip below, so titles and spacers move with the list too: with row 7
        // selected, row 5 gets -2.
        row->targetY = k - curSelected;
        if (unselectableCheck(k)) continue;
        row->set_alpha(0.6);
        if (row->targetY != 0) continue;
        row->set_alpha(1);
        for (const rt::Ref<AttachedText>& text : column) {
            if (text->sprTracker.get() != row) continue;
            text->set_alpha(1);
            if (firstOnly) break;
        }
    }
}

void ControlsSubState::changeSelection(int32_t delta) {
    const int32_t count = int32_t(optionShit.size());
    // A selection left on a title (by a script) moves on down rather than
    // searching forever without a step.
    int32_t step = delta;
    // Steps over rows that can't be selected: from row 4, a delta of 1 passes the spacer at 5 and
    // the title at 6 and stops at 7. The limit of count + 1 tries ends the loop even when no row
    // is selectable.
    for (int32_t tries = 0; tries <= count; ++tries) {
        curSelected += step;
        curSelected = wrapSelection(curSelected, count);
        if (!unselectableCheck(curSelected)) break;
        if (step == 0) step = 1;
    }
    highlight(true);
    playSound("scrollMenu");
}

// Only the selected row's two key texts change, so a full highlight() isn't needed. On the reset
// row no text matches, and just the column choice flips.
void ControlsSubState::changeAlt() {
    curAlt = !curAlt;
    Alphabet* row = grpOptions->member(curSelected);
    const auto light = [&](const std::vector<rt::Ref<AttachedText>>& column, bool active) {
        for (const rt::Ref<AttachedText>& text : column) {
            if (text->sprTracker.get() != row) continue;
            text->set_alpha(active ? 1 : 0.6);
            return;
        }
    };
    light(grpInputs, !curAlt);
    light(grpInputsAlt, curAlt);
    playSound("scrollMenu");
}

// Rebuilds both columns from keyBinds instead of editing single texts. The rows are walked in
// ascending order, which keeps each text at the index getInputTextNum() works out, and highlight()
// comes last because it sets the alpha of the new texts.
void ControlsSubState::reloadKeys() {
    for (std::vector<rt::Ref<AttachedText>>* column : {&grpInputs, &grpInputsAlt}) {
        for (const rt::Ref<AttachedText>& text : *column) {
            text->kill();
            // Taken out of the group before it is destroyed, so the group doesn't go on holding a
            // destroyed text.
            remove(text.get(), true);
            text->destroy();
        }
        column->clear();
    }
    PX_TRACE("Reloaded keys: " + (ClientPrefs::keyBinds ? ClientPrefs::keyBinds->toString() : std::string("null")));
    for (int32_t k = 0; k < grpOptions->length; ++k)
        if (!unselectableCheck(k, true)) addBindTexts(grpOptions->member(k), k);
    highlight(false);
}

void ControlsSubState::browse() {
    rt::Ref<Controls> controls = get_controls();
    if (controls->get_UI_UP_P()) changeSelection(-1);
    if (controls->get_UI_DOWN_P()) changeSelection(1);
    // With two columns, left and right both come down to the same switch.
    if (controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P()) changeAlt();
    if (controls->get_BACK()) {
        ClientPrefs::reloadControls();
        close();
        playSound("cancelMenu");
    }
    if (!controls->get_ACCEPT() || nextAccept > 0) return;
    if (size_t(curSelected) < optionShit.size() && optionShit[size_t(curSelected)][0] == defaultKey) {
        // Each default list is copied, so later rebinding leaves the
        // defaults as they were.
        rt::Ref<rt::Map> defaults = ClientPrefs::copyDefaultKeys();
        // The whole map is replaced, falling back to the built-in keys when there is no copy of
        // the defaults.
        ClientPrefs::keyBinds = defaults ? defaults : ClientPrefs::builtInKeyBinds();
        reloadKeys();
        changeSelection();
        playSound("confirmMenu");
    } else {
        // Restarted here so that each wait gets its full five seconds.
        bindingTime = 0;
        rebindingKey = true;
        // The vanished key text is the sign that the page is waiting. It returns when the wait
        // runs out, or is replaced by reloadKeys() once a key is bound.
        if (AttachedText* waiting = activeInput()) waiting->set_alpha(0);
        playSound("scrollMenu");
    }
}

void ControlsSubState::waitForKey(double elapsed) {
    const int32_t key = PxG::keys ? PxG::keys->firstJustPressed() : -1;
    // A negative code means that no key was pressed. Without a key map a press is ignored, and the
    // wait ends by the timer.
    if (key >= 0 && ClientPrefs::keyBinds) {
        const rt::Dynamic name(bindingOf(curSelected));
        rt::Ref<rt::Array> keys(ClientPrefs::keyBinds->get(name).asArray());
        // A control that has no list yet gets an empty pair, so both slots exist before one is
        // written.
        if (!keys) keys = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{PxKey::NONE, PxKey::NONE});
        const int32_t slot = curAlt ? 1 : 0;
        keys->set(slot, rt::Dynamic(key));
        // One key can't fill both slots of a control: with A and LEFT bound, putting LEFT in the
        // first slot leaves LEFT and no key.
        if (keyIn(keys.get(), 1 - slot) == key) keys->set(1 - slot, rt::Dynamic(PxKey::NONE));
        // Needed for a list made just above, which the map doesn't hold yet.
        ClientPrefs::keyBinds->set(name, rt::Dynamic(keys));
        reloadKeys();
        playSound("confirmMenu");
        rebindingKey = false;
    }

    bindingTime += elapsed;
    if (bindingTime > 5) {
        if (AttachedText* waiting = activeInput()) waiting->set_alpha(1);
        playSound("scrollMenu");
        rebindingKey = false;
        bindingTime = 0;
    }
}

// The mode is chosen once a frame, so the press of ACCEPT that starts a wait isn't taken as the
// new key: waitForKey() first runs on the next update, when that press is no longer new.
void ControlsSubState::update(double elapsed) {
    if (!rebindingKey) {
        if (get_controls()) browse();
    } else {
        waitForKey(elapsed);
    }
    // Lowered after the input is read: starting from 5, the first five updates ignore ACCEPT and
    // the sixth accepts it.
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(ControlsSubState, "options.ControlsSubState") {
    using C = ControlsSubState;
    r.field("optionShit", &C::optionShit);
    r.field("grpOptions", &C::grpOptions);
    r.field("grpInputs", &C::grpInputs);
    r.field("grpInputsAlt", &C::grpInputsAlt);
    r.field("rebindingKey", &C::rebindingKey);
    r.field("nextAccept", &C::nextAccept);
    r.field("bindingTime", &C::bindingTime);
    r.staticField("curSelected", &C::curSelected);
    r.staticField("curAlt", &C::curAlt);
    r.staticField("defaultKey", &C::defaultKey);
    // The defaults are given again here because a pointer to a member function doesn't carry its
    // default arguments.
    r.method("unselectableCheck", &C::unselectableCheck, {rt::Dynamic(false)});
    r.method("getInputTextNum", &C::getInputTextNum);
    r.method("changeSelection", &C::changeSelection, {rt::Dynamic(0)});
    r.method("changeAlt", &C::changeAlt);
    r.method("addBindTexts", &C::addBindTexts);
    r.method("reloadKeys", &C::reloadKeys);
    r.constructor<>();
}
