#pragma once
// The keyboard (PxG.keys): the 99 named keys of PxKey, its four key lists,
// and the correction of key codes that the platform reports differently
// (looked up by "<charCode>_<keyCode>"). Also answers the replay records.
#include "pixie/input/PxKeyManager.h"
#include "pixie/input/keyboard/PxKeyList.h"

class PxKeyboard : public PxKeyManager {
    PX_CLASS(PxKeyboard, PxKeyManager)
public:
    PxKeyboard();

    // Lookup text to corrected code; the 45 rows of the platform's quirks.
    rt::Ref<rt::Map> _nativeCorrection;

    int32_t resolveKeyCode(const platform::KeyboardEvent& event) override;

    // Null when no key is pressed, else a CodeValuePair per pressed key.
    rt::Ref<rt::Array> record() const;
    // Sets `current` of each listed key; entries that name no key are
    // skipped.
    void playback(const rt::Ref<rt::Array>& record);
};
