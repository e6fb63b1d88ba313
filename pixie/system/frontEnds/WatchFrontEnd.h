#pragma once
// PxG.watch: the debugger's watch list. Built without the debugger: every
// call is accepted and does nothing.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

class WatchFrontEnd : public rt::Object {
    PX_CLASS(WatchFrontEnd, rt::Object)
public:
    void add(rt::Dynamic object, rt::Dynamic field, rt::Dynamic displayName) {}
    void remove(rt::Dynamic object, rt::Dynamic field) {}
    void addExpression(rt::Dynamic expression, rt::Dynamic displayName) {}
    void addQuick(rt::Dynamic name, rt::Dynamic value) {}
    void removeQuick(rt::Dynamic name) {}
    void removeExpression(rt::Dynamic displayName) {}
    void addFunction(rt::Dynamic displayName, rt::Dynamic function) {}
    void removeFunction(rt::Dynamic displayName) {}
    void addMouse() {}
    void removeMouse() {}
};
