/*
 * Adds name listing and iterator unrolling to the expression interpreter, and turns failed field
 * access into script errors that carry the field's name.
 */
#include "pixie/system/debug/console/ConsoleInterp.h"

#include "platform/expr/ScriptError.h"

using platform::expr::ErrorKind;
using platform::expr::ScriptError;

rt::Ref<rt::Array> ConsoleInterp::getGlobals() {
    auto names = rt::make<rt::Array>();
    // A name found in both tables is listed twice, the local one first.
    for (const rt::Ref<rt::Map>& table : {locals, variables}) {
        table->forEach([&](const rt::Dynamic& key, const rt::Dynamic&) {
            names->push(key);
            return true;
        });
    }
    return names;
}

rt::Ref<rt::Array> ConsoleInterp::toArray(const rt::Dynamic& iterator) {
    // Copied, so the caller can change the result without touching the original list.
    if (rt::Array* list = iterator.asArray()) return list->copy();
    auto out = rt::make<rt::Array>();
    // None gives an empty list. Any other iterator is run to its end and so is used up.
    if (iterator.isNull()) return out;
    while (rt::callMethod(iterator, "hasNext").asBool()) out->push(rt::callMethod(iterator, "next"));
    return out;
}

rt::Dynamic ConsoleInterp::get(const rt::Dynamic& object, const std::string& field) {
    if (object.isNull()) throw ScriptError::make(ErrorKind::InvalidAccess, rt::Dynamic(field));
    return rt::getProperty(object, field);
}

rt::Dynamic ConsoleInterp::set(const rt::Dynamic& object, const std::string& field, const rt::Dynamic& value) {
    if (object.isNull() || !rt::setProperty(object, field, value))
        throw ScriptError::make(ErrorKind::InvalidAccess, rt::Dynamic(field));
    // The assigned value is returned without reading the field again, so an accessor that limits
    // alpha = 2 to 1 still leaves the assignment itself worth 2.
    return value;
}

PX_REGISTER(ConsoleInterp, "pixie.system.debug.console._ConsoleUtil.Interp") {
    r.method("get", &ConsoleInterp::get);
    r.method("set", &ConsoleInterp::set);
    r.method("getGlobals", &ConsoleInterp::getGlobals);
    r.method("toArray", &ConsoleInterp::toArray);
}
