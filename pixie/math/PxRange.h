#pragma once
// A start-and-end pair with an active flag (text format ranges use it).
// Untyped: the ends are dynamic values compared by value equality.
#include "runtime/Reflect.h"

class PxRange : public rt::Object {
    PX_CLASS(PxRange, rt::Object)
public:
    // A null end means "the same as start".
    explicit PxRange(rt::Dynamic start = {}, rt::Dynamic end = {}) { set(std::move(start), std::move(end)); }

    PxRange* set(rt::Dynamic start, rt::Dynamic end = {});
    // Compares the ends only, not active.
    bool equals(const rt::Ref<PxRange>& range) const;
    std::string toString() const override;

    rt::Dynamic start;
    rt::Dynamic end;
    bool active = true;
};
