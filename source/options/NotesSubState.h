#pragma once
// The note colours page over the options hub: one preview note per lane,
// drawn through its own colour shift, with the lane's hue, saturation and
// brightness beside it. Choosing moves a lane and component cursor;
// ACCEPT edits the chosen number (a step per press, a steady climb once a
// key has been held for half a second). ClientPrefs::arrowHSV is edited in
// place; the hub saves when the page closes. The cursors are static, so a
// reopened page resumes where the last one was left.
#include "source/MusicBeatSubstate.h"

#include <cstdint>
#include <vector>

class Alphabet;
class ColorSwap;
class PxSprite;
template <class T>
class PxTypedGroup;

class NotesSubState : public MusicBeatSubstate {
    PX_CLASS(NotesSubState, MusicBeatSubstate)
public:
    NotesSubState();
    ~NotesSubState() override;

    // Lane and component (0 hue, 1 saturation, 2 brightness).
    static int32_t curSelected;
    static int32_t typeSelected;

    // Three per lane: lane L, component C at L * 3 + C.
    rt::Ref<PxTypedGroup<Alphabet>> grpNumbers;
    rt::Ref<PxTypedGroup<PxSprite>> grpNotes;
    // One per lane; its shader is the lane's preview note's.
    std::vector<rt::Ref<ColorSwap>> shaderArray;
    // The edited value unrounded, so fractional steps of a held key add up.
    double curValue = 0;
    double holdTime = 0;
    // Frames left during which ACCEPT is ignored.
    int32_t nextAccept = 5;
    rt::Ref<PxSprite> blackBG;
    rt::Ref<Alphabet> hsbText;
    int32_t posX = 230;
    // False while choosing a lane and component, true while editing one.
    bool changingNote = false;

    void changeSelection(int32_t delta = 0);
    void changeType(int32_t delta = 0);
    void updateValue(double delta = 0);
    void resetValue(int32_t lane, int32_t component);
    void update(double elapsed) override;

private:
    // The lane's three values (null past the lanes).
    static rt::Array* lane(int32_t index);
    // The number text of a lane and component shows `value`, kept centred
    // on its column whatever its width.
    void showNumber(int32_t index, int32_t value);
    // The colour shift of a lane takes one component's value.
    void applyComponent(int32_t lane, int32_t component, int32_t value);
    void editSelected(double elapsed);
};
