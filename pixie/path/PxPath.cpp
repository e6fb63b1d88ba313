#include "pixie/path/PxPath.h"

#include "pixie/PxObject.h"
#include "runtime/Callback.h"

PxPath::~PxPath() = default;

PxObject* PxPath::set_object(PxObject* value) {
    object = value;
    return value;
}

void PxPath::destroy() { object = nullptr; }

PX_REGISTER(PxPath, "pixie.path.PxPath") {
    r.implements<IPxDestroyable>();
    r.field("active", &PxPath::active);
    r.property("object", &PxPath::get_object, &PxPath::set_object);
    r.method("update", &PxPath::update);
    r.method("destroy", &PxPath::destroy);
}
