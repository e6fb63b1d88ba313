#pragma once
// A pool seen by code that does not know its element class.
// Operations in order: preAllocate, clear.
#include "runtime/Object.h"
#include "runtime/Reflect.h"

namespace rt {
class Array;
}

class IPxPool {
    PX_INTERFACE(IPxPool)
public:
    virtual ~IPxPool() = default;
    virtual void preAllocate(int numObjects) = 0;
    // The pool's storage as it was (pooled objects and stale slots alike);
    // the pool is empty afterwards.
    virtual rt::Ref<rt::Array> clear() = 0;
};
