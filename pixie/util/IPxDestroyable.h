#pragma once
// Everything the engine can release. destroy() is a logical release: the
// object stays valid (it is reference-counted) but lets go of what it holds.
// Interfaces are plain abstract classes mixed into rt::Object subclasses;
// scripts can test objects against them by name.
#include "runtime/Reflect.h"

class IPxDestroyable {
    PX_INTERFACE(IPxDestroyable)
public:
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};
