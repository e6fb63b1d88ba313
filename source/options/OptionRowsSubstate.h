#pragma once
// What the gameplay modifiers screen and the options pages share: a list of
// value rows (GameplayOption or options/Option) with a label each, a check
// box for "bool" rows and a value text for the others, and the keys that
// edit them. Up and down select; left and right step a number or cycle a
// choice on the press and, after half a second held, move the number
// continuously; ACCEPT flips a box; RESET puts every row back to its
// default; BACK leaves. For the first five frames only selection and BACK
// react. Each screen builds its rows with its own look and says what BACK
// does and what follows a choice step or a reset.
#include "source/MusicBeatSubstate.h"

#include <cstdint>

class Alphabet;
class AttachedText;
class CheckboxThingie;
class GameplayOption;
template <class T>
class PxTypedGroup;

class OptionRowsSubstate : public MusicBeatSubstate {
    PX_CLASS(OptionRowsSubstate, MusicBeatSubstate)
public:
    OptionRowsSubstate();
    ~OptionRowsSubstate() override;

    rt::Ref<GameplayOption> curOption;
    int32_t curSelected = 0;
    rt::Ref<rt::Array> optionsArray = rt::make<rt::Array>();
    rt::Ref<PxTypedGroup<Alphabet>> grpOptions;
    rt::Ref<PxTypedGroup<AttachedText>> grpTexts;
    rt::Ref<PxTypedGroup<CheckboxThingie>> checkboxGroup;
    // Frames left before the value keys react.
    int32_t nextAccept = 5;
    // Seconds left or right has been held on a number row.
    double holdTime = 0;
    // The unrounded value while held, so slow rows still advance.
    double holdValue = 0;

    // The row at `index` of optionsArray, null past the end.
    GameplayOption* row(int32_t index) const;

    void changeSelection(int32_t change = 0);
    void clearHold();
    void reloadCheckboxes();
    void updateTextFrom(GameplayOption* option);
    void update(double elapsed) override;

protected:
    // How a screen draws its rows.
    struct RowLook {
        bool bold = false;
        double textSize = 1;
        double typingSpeed = 0.05;
        double xAdd = 200;
        // Added to xAdd for a row with a check box.
        double checkboxXAdd = 0;
        double checkboxOffsetY = 0;
        // Moves the label and its xAdd for a row with a value text.
        double valueRowShift = 0;
        bool valueBold = false;
        double valueScale = 1;
    };
    // Creates and adds the three groups, in the order labels, value texts,
    // check boxes.
    void addGroups();
    // A label and a check box or value text for each row of optionsArray.
    void addRows(const RowLook& look);
    // Puts every row back to its default, in row order.
    void resetRows();

    // BACK was pressed (the rest of the frame still runs).
    virtual void leave() = 0;
    // After a row's label and its box or text are made.
    virtual void rowAdded(GameplayOption&) {}
    // After the selection moved, before the new row becomes curOption.
    virtual void selectionShown() {}
    // After a choice row stepped to a new choice.
    virtual void choiceStepped(GameplayOption&) {}
    // After a row that is not "bool" was reset and its text refreshed.
    virtual void rowReset(GameplayOption&) {}
    // After the keys of a frame, before nextAccept counts down.
    virtual void keysDone() {}

private:
    void editSelected(double elapsed);
    void holdStep(GameplayOption& option, double elapsed, bool left);
    void pressStep(GameplayOption& option, bool left);
    // Clamped to the row's bounds (a null bound does not clamp).
    static double clamp(const GameplayOption& option, double value);
    // round for "int", roundDecimal for the others, as the row stores it.
    static rt::Dynamic rounded(GameplayOption& option, double value);

    // The row holdValue was last taken from: a key held since before the
    // value keys woke up, or carried over from another row, starts from the
    // selected row's own value instead of a stale one.
    GameplayOption* heldRow_ = nullptr;
};
