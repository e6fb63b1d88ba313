#pragma once
// A query object bound to one key state: `ANY` is true while some key of
// its manager has the state, `NONE` while none has. PxKeyList adds one
// property per key name. The manager owns its lists, so the list's way back
// to it is weak.
#include "runtime/Reflect.h"

#include <cstdint>

class PxKeyManager;

class PxBaseKeyList : public rt::Object {
    PX_CLASS(PxBaseKeyList, rt::Object)
public:
    PxBaseKeyList(int32_t status = 0, PxKeyManager* keyManager = nullptr);

    int32_t status = 0;
    rt::Weak<PxKeyManager> keyManager;
    PxKeyManager* get_keyManager() const;

    // Whether the key has this list's state; false for a code that names no
    // key (or without a manager).
    bool check(int32_t keyCode) const;
    bool get_ANY() const;
    bool get_NONE() const;
};
