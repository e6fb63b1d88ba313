#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/PxNamedInts.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/Callback.h"

#include <utility>

template <size_t I>
bool PxGamepadButtonList::inputAt() const {
    // Not check(): ANY and NONE are not among these names, and the raw
    // button must exist and have the state.
    PxGamepad* g = gamepad.get();
    return g && g->checkStatusRaw(g->mapping->getRawID(PxGamepadInputID::inputs()[I].value), status);
}

PX_REGISTER(PxGamepadButtonList, "pixie.input.gamepad.lists.PxGamepadButtonList") {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (r.property(PxGamepadInputID::inputs()[I].name, &PxGamepadButtonList::inputAt<I>), ...);
    }(std::make_index_sequence<PxGamepadInputID::NUM_INPUTS>{});
    r.constructor<int32_t, PxGamepad*>({rt::Dynamic(0), rt::Dynamic()});
}
