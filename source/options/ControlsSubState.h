#pragma once
// The controls page over the options hub: every bindable control under its
// section title, with its two keys in two columns, and a last row that puts
// the default keys back. ACCEPT on a control waits up to five seconds for
// the next key pressed, whatever it is, and binds it in the chosen column
// (the control's other column lets go of the same key). ClientPrefs::keyBinds
// is edited in place; the page's own keys stay those in force when it
// opened, and leaving with BACK applies the new ones. The hub saves when the
// page closes. The selected row and column are static.
#include "source/MusicBeatSubstate.h"

#include <cstdint>
#include <string>
#include <vector>

class Alphabet;
class AttachedText;
template <class T>
class PxTypedGroup;

class ControlsSubState : public MusicBeatSubstate {
    PX_CLASS(ControlsSubState, MusicBeatSubstate)
public:
    ControlsSubState();
    ~ControlsSubState() override;

    // -1 until the first opening selects the first control.
    static int32_t curSelected;
    // False: the first key column; true: the second.
    static bool curAlt;
    static const std::string defaultKey;

    // A row of two is a label and its binding name; a row of one a title, a
    // spacer ("") or the reset row (defaultKey).
    std::vector<std::vector<std::string>> optionShit;
    rt::Ref<PxTypedGroup<Alphabet>> grpOptions;
    // The key texts of each control row, in row order, one list a column.
    std::vector<rt::Ref<AttachedText>> grpInputs;
    std::vector<rt::Ref<AttachedText>> grpInputsAlt;
    bool rebindingKey = false;
    // Frames left during which ACCEPT is ignored.
    int32_t nextAccept = 5;
    // Seconds spent waiting for a key.
    double bindingTime = 0;

    // Titles and spacers never take the selection; the reset row does, but
    // is laid out like a title (`resetRowFixed`).
    bool unselectableCheck(int32_t row, bool resetRowFixed = false) const;
    // The selected row's place in grpInputs and grpInputsAlt.
    int32_t getInputTextNum() const;
    void changeSelection(int32_t delta = 0);
    void changeAlt();
    void addBindTexts(Alphabet* rowText, int32_t row);
    void reloadKeys();
    void update(double elapsed) override;

private:
    // The binding name of a control row ("" for other rows).
    std::string bindingOf(int32_t row) const;
    // Key texts dimmed, the selected row lit and its key text in the active
    // column lit: only the first one found (`firstOnly`) or every one.
    void highlight(bool firstOnly);
    void browse();
    void waitForKey(double elapsed);
    // The selected row's key text in the active column.
    AttachedText* activeInput() const;
};
