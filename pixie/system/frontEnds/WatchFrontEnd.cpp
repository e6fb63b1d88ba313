/*
 * Registers the watch calls by name so that calls made that way are accepted too. The methods have
 * empty bodies.
 */
#include "pixie/system/frontEnds/WatchFrontEnd.h"

PX_REGISTER(WatchFrontEnd, "pixie.system.frontEnds.WatchFrontEnd") {
    rt::Dynamic none;
    // The null default stands for the last parameter: displayName here and in addExpression, field
    // in remove.
    r.method("add", &WatchFrontEnd::add, {none});
    r.method("remove", &WatchFrontEnd::remove, {none});
    r.method("addExpression", &WatchFrontEnd::addExpression, {none});
    r.method("addQuick", &WatchFrontEnd::addQuick);
    r.method("removeQuick", &WatchFrontEnd::removeQuick);
    r.method("removeExpression", &WatchFrontEnd::removeExpression);
    r.method("addFunction", &WatchFrontEnd::addFunction);
    r.method("removeFunction", &WatchFrontEnd::removeFunction);
    r.method("addMouse", &WatchFrontEnd::addMouse);
    r.method("removeMouse", &WatchFrontEnd::removeMouse);
}
