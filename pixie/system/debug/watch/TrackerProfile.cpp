/*
 * Turns a profile into debug text and makes it known to reflection. The text covers the two arrays
 * but leaves out objectClass.
 */
#include "pixie/system/debug/watch/TrackerProfile.h"

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"

std::string TrackerProfile::toString() const {
    auto pairs = rt::make<rt::Array>();
    // The order of the pushes is the order in the text.
    pairs->push(rt::Dynamic(LabelValuePair::weak(rt::Dynamic("variables"), rt::Dynamic(variables))));
    pairs->push(rt::Dynamic(LabelValuePair::weak(rt::Dynamic("extensions"), rt::Dynamic(extensions))));
    return PxStringUtil::getDebugString(pairs);
}

PX_REGISTER(TrackerProfile, "pixie.system.debug.watch.TrackerProfile") {
    r.field("objectClass", &TrackerProfile::objectClass);
    r.field("variables", &TrackerProfile::variables);
    r.field("extensions", &TrackerProfile::extensions);
    r.method("toString", &TrackerProfile::toString);
    // With no arguments given, the three values default to null, so readers have to allow for
    // missing arrays.
    r.constructor<rt::Dynamic, rt::Ref<rt::Array>, rt::Ref<rt::Array>>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
}
