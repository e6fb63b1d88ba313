#pragma once
// PxG.bitmapLog: the debugger's bitmap viewer. Built without the debugger:
// every call is accepted and does nothing.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

class BitmapLogFrontEnd : public rt::Object {
    PX_CLASS(BitmapLogFrontEnd, rt::Object)
public:
    void add(rt::Dynamic bitmap, rt::Dynamic name) {}
    void clear() {}
    void clearAt(int index) {}
    void viewCache() {}
};
