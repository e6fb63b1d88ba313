/*
 * Tells whether a given key, some key or no key has one key status, by asking the key manager on
 * each call.
 */
#include "pixie/input/PxBaseKeyList.h"

#include "pixie/input/PxKeyManager.h"
#include "runtime/Callback.h"

PxBaseKeyList::PxBaseKeyList(int32_t status, PxKeyManager* keyManager) : status(status), keyManager(keyManager) {}

PxKeyManager* PxBaseKeyList::get_keyManager() const { return keyManager.get(); }

// Without a manager the answer is false for each key code.
bool PxBaseKeyList::check(int32_t keyCode) const {
    PxKeyManager* m = keyManager.get();
    return m && m->checkStatusUnsafe(keyCode, status);
}

bool PxBaseKeyList::get_ANY() const {
    PxKeyManager* m = keyManager.get();
    return m && m->anyKeyHas(status);
}

// The opposite of ANY even without a manager: then ANY is false and NONE true.
bool PxBaseKeyList::get_NONE() const {
    PxKeyManager* m = keyManager.get();
    return !m || !m->anyKeyHas(status);
}

// ANY and NONE go through their getters, so a read by name is computed afresh.
PX_REGISTER(PxBaseKeyList, "pixie.input.PxBaseKeyList") {
    r.field("status", &PxBaseKeyList::status);
    r.property("keyManager", &PxBaseKeyList::get_keyManager);
    r.property("ANY", &PxBaseKeyList::get_ANY);
    r.property("NONE", &PxBaseKeyList::get_NONE);
    r.method("check", &PxBaseKeyList::check);
}
