#include "pixie/system/frontEnds/BitmapFrontEnd.h"

PX_REGISTER(BitmapFrontEnd, "pixie.system.frontEnds.BitmapFrontEnd") {
    r.method("reset", &BitmapFrontEnd::reset);
    r.method("clearCache", &BitmapFrontEnd::clearCache);
    r.method("onContext", &BitmapFrontEnd::onContext);
    r.method("onAssetsReload", &BitmapFrontEnd::onAssetsReload);
}
