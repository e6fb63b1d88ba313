#pragma once
// The keyboard's query objects: one read-only Boolean property per key name
// ("A", "ENTER", "SCROLL_LOCK", ...), true while that key has the list's
// state, besides ANY and NONE. Scripts read them by name
// (PxG.keys.justPressed.ENTER); C++ code asks check(PxKey::ENTER).
#include "pixie/input/PxBaseKeyList.h"

class PxKeyList : public PxBaseKeyList {
    PX_CLASS(PxKeyList, PxBaseKeyList)
public:
    explicit PxKeyList(int32_t status = 0, PxKeyManager* keyManager = nullptr) : PxBaseKeyList(status, keyManager) {}

    // The property of the key at this position of PxKey::keys().
    template <size_t I>
    bool keyAt() const;
};
