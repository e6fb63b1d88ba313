/*
 * Publishes each entry of PxKey::keys() as a read-only script property, using a getter
 * instantiated at compile time for that table position.
 */
#include "pixie/input/keyboard/PxKeyList.h"

#include "pixie/input/PxKeyManager.h"
#include "pixie/input/keyboard/PxKey.h"

#include <utility>
#include "runtime/Callback.h"

template <size_t I>
bool PxKeyList::keyAt() const {
    return check(PxKey::keys()[I].value);
}

namespace {
// The fold makes one r.property call per index, so the key table alone decides which properties
// exist.
template <class B, size_t... I>
void registerKeys(B& r, std::index_sequence<I...>) {
    (r.property(PxKey::keys()[I].name, &PxKeyList::keyAt<I>), ...);
}
} // namespace

PX_REGISTER(PxKeyList, "pixie.input.keyboard.PxKeyList") {
    registerKeys(r, std::make_index_sequence<std::tuple_size_v<std::decay_t<decltype(PxKey::keys())>>>{});
    r.constructor<int32_t, PxKeyManager*>({rt::Dynamic(0), rt::Dynamic()});
}
