#pragma once
// The editors' one rule for their keys while the user types: each editor
// lists its text fields (blockPressWhileTypingOn), and may list numeric
// steppers, whose own fields count the same, and drop-down lists.
//
// check(), once a frame before the editor reads its keys:
// - a listed field (or a listed stepper's field) with the focus makes this
//   a typing frame: the sound front end's mute, volume-down and volume-up
//   key lists are emptied, so typing "0", "+" or "-" leaves the volume, and
//   no editor key may act; ENTER just pressed takes the focus from every
//   focused listed field, unless the editor asks to handle ENTER itself;
// - otherwise the three lists come back from the title screen's lists, and
//   an open listed drop-down still keeps the editor's keys off (the volume
//   keys work).
#include "runtime/Object.h"

#include <vector>

class PxUIDropDownMenuCustom;
class PxUIInputText;
class PxUINumericStepper;

class TypingGuard {
public:
    enum class State { Free, Typing, ListOpen };
    struct Result {
        State state = State::Free;
        // The first focused listed field (a stepper's field counts), or null.
        PxUIInputText* field = nullptr;
        // Whether the editor's own keys must stay off this frame.
        bool blocked() const { return state != State::Free; }
    };

    static Result check(const std::vector<rt::Ref<PxUIInputText>>& inputs,
                        const std::vector<rt::Ref<PxUINumericStepper>>& steppers = {},
                        const std::vector<rt::Ref<PxUIDropDownMenuCustom>>& lists = {}, bool enterEndsTyping = true);

    // The two halves, for editors that need them apart.
    static void muteVolumeKeys();
    static void restoreVolumeKeys();
};
