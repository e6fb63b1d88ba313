/*
 * Lets an editor ask once a frame whether the user is typing. check() looks for a focused field,
 * then an open list, and swaps the sound front end's three volume key lists to match, so the
 * answer and the volume keys agree for that frame.
 */
#include "source/editors/TypingGuard.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/TitleState.h"

void TypingGuard::muteVolumeKeys() {
    if (!PxG::sound) return;
    PxG::sound->muteKeys = rt::make<rt::Array>();
    PxG::sound->volumeDownKeys = rt::make<rt::Array>();
    PxG::sound->volumeUpKeys = rt::make<rt::Array>();
}

void TypingGuard::restoreVolumeKeys() {
    if (!PxG::sound) return;
    PxG::sound->muteKeys = TitleState::muteKeys;
    PxG::sound->volumeDownKeys = TitleState::volumeDownKeys;
    PxG::sound->volumeUpKeys = TitleState::volumeUpKeys;
}

TypingGuard::Result TypingGuard::check(const std::vector<rt::Ref<PxUIInputText>>& inputs,
                                       const std::vector<rt::Ref<PxUINumericStepper>>& steppers,
                                       const std::vector<rt::Ref<PxUIDropDownMenuCustom>>& lists,
                                       bool enterEndsTyping) {
    Result result;
    for (const auto& input : inputs)
        if (input && input->hasFocus) {
            // Plain inputs are searched before steppers, and the first match is enough, since one
            // focused field already blocks the frame.
            result.field = input.get();
            break;
        }
    if (!result.field)
        for (const auto& stepper : steppers)
            if (stepper && stepper->text_field && stepper->text_field->hasFocus) {
                result.field = stepper->text_field.get();
                break;
            }
    if (result.field) {
        result.state = State::Typing;
        muteVolumeKeys();
    } else {
        restoreVolumeKeys();
        for (const auto& list : lists)
            if (list && list->isOpen()) {
                result.state = State::ListOpen;
                break;
            }
    }
    // The state was settled above, so the frame in which ENTER drops the focus still counts as
    // blocked, and the same key press cannot also act in the editor. A focused stepper field is
    // not in inputs and keeps its focus.
    const bool enter = PxG::keys && PxG::keys->checkStatus(PxKey::ENTER, PxInputStatus::JUST_PRESSED);
    if (result.blocked() && enter && enterEndsTyping)
        for (const auto& input : inputs)
            if (input && input->hasFocus) input->set_hasFocus(false);
    return result;
}
