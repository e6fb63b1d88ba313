/*
 * Exposes the bitmap viewer's empty calls to scripts, with defaults for a missing name or index.
 */
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"

PX_REGISTER(BitmapLogFrontEnd, "pixie.system.frontEnds.BitmapLogFrontEnd") {
    r.method("add", &BitmapLogFrontEnd::add, {rt::Dynamic("")});
    r.method("clear", &BitmapLogFrontEnd::clear);
    r.method("clearAt", &BitmapLogFrontEnd::clearAt, {rt::Dynamic(-1)});
    r.method("viewCache", &BitmapLogFrontEnd::viewCache);
}
