/*
 * Holds a pair of dynamic values as a range and exposes it by name; the constructor also fills its
 * ends through set.
 */
#include "pixie/math/PxRange.h"

#include "pixie/math/PxDebugText.h"
#include "runtime/Callback.h"

PxRange* PxRange::set(rt::Dynamic s, rt::Dynamic e) {
    start = std::move(s);
    // start is already assigned here, so a null e copies the new start: set(5) gives 5 to 5.
    end = e.isNull() ? start : std::move(e);
    return this;
}

bool PxRange::equals(const rt::Ref<PxRange>& range) const {
    if (!range) return false;
    return start == range->start && end == range->end;
}

std::string PxRange::toString() const { return pxDebugText({{"start", start}, {"end", end}}); }

PX_REGISTER(PxRange, "pixie.util.helpers.PxRange") {
    r.field("start", &PxRange::start);
    r.field("end", &PxRange::end);
    r.field("active", &PxRange::active);
    r.method("set", &PxRange::set, {rt::Dynamic()});
    r.method("equals", &PxRange::equals);
    r.method("toString", &PxRange::toString);
    r.constructor<rt::Dynamic, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()});
}
