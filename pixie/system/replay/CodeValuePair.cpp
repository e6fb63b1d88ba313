/*
 * Registers a replay entry's fields by name and a constructor defaulting to zeros.
 */
#include "pixie/system/replay/CodeValuePair.h"

PX_REGISTER(CodeValuePair, "pixie.system.replay.CodeValuePair") {
    r.field("code", &CodeValuePair::code);
    r.field("value", &CodeValuePair::value);
    r.constructor<int32_t, int32_t>({rt::Dynamic(0), rt::Dynamic(0)});
}
