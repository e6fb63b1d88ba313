#pragma once
// The point type of the engine's signatures. Every PxPoint is a
// PxBasePoint (or a PxCallbackPoint); the point functions are its members.
//
//   auto p = PxPoint::get(1, 2);            // owned: p->put() when done
//   p->addPoint(PxPoint::weak(3, 4));        // the weak point goes back by itself
#include "pixie/math/PxBasePoint.h"

using PxPoint = PxBasePoint;

// The class scripts reach the point functions through ("pixie.math._PxPoint
// .PxPoint_Impl_"): each a static taking the point first. No instances.
class PxPoint_Impl_ : public rt::Object {
    PX_CLASS(PxPoint_Impl_, rt::Object)
private:
    PxPoint_Impl_() = default;
};
