/*
 * Registers the mouse record by name; its constructor takes x, y, button and wheel, each
 * defaulting to 0.
 */
#include "pixie/system/replay/MouseRecord.h"

PX_REGISTER(MouseRecord, "pixie.system.replay.MouseRecord") {
    r.field("x", &MouseRecord::x);
    r.field("y", &MouseRecord::y);
    r.field("button", &MouseRecord::button);
    r.field("wheel", &MouseRecord::wheel);
    r.constructor<int32_t, int32_t, int32_t, int32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
