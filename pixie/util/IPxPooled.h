#pragma once
// A releasable value that can also go back to the pool it came from.
// Operations in order: destroy, put.
#include "pixie/util/IPxDestroyable.h"

class IPxPooled : public IPxDestroyable {
    PX_INTERFACE(IPxPooled)
public:
    virtual void put() = 0;
};
