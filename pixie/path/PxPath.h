#pragma once
// Stand-in for the path that moves one object, with just what the object
// calls: the active flag, the moved object and update. It steers nothing
// yet; the path-finding issue replaces this file in place.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

class PxObject;

class PxPath : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxPath, rt::Object)
public:
    PxPath() = default;
    explicit PxPath(rt::EmptyInit e) : rt::Object(e) {}
    ~PxPath() override;

    // The object runs update only while this is true.
    bool active = true;
    // The object being moved. Weak: the object holds its path, so a strong
    // handle back would keep both alive.
    rt::Weak<PxObject> object;

    PxObject* get_object() const { return object.get(); }
    PxObject* set_object(PxObject* value);

    // Called by the object before its motion step.
    virtual void update(double elapsed) {}
    void destroy() override;
};
